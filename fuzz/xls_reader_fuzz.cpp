// Fuzz target of the workbook reader: any bytes must end in cells or an error, never a crash or a hang.
#include "calc/xls_reader.h"
#include "core/number_text.h"

#include <cstddef>
#include <cstdint>

namespace {

// Touches every reported text and number the way loading the table does.
class Sink final : public spr::XlsCellEvents {
public:
    void onNumberCell(int column, int row, double value, bool) override {
        total_ += static_cast<std::size_t>(column + row) + spr::formatGeneral(value, ',').size();
    }
    void onTextCell(int column, int row, std::string_view text, bool) override {
        total_ += static_cast<std::size_t>(column + row) + text.size();
    }
    void onFormulaCell(int column, int row, std::string_view text) override {
        total_ += static_cast<std::size_t>(column + row) + text.size();
    }

private:
    std::size_t total_ = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Sink sink;
    const auto error = spr::readXlsBytes({data, size}, "fuzz.xls", sink);
    (void)error;
    return 0;
}
