// Fuzz target of the workbook reader: any bytes must end in cells or an error, never a crash or a hang.
#include "core/number_text.h"
#include "core/reference_table.h"
#include "workbook/xls_reader.h"

#include <cstddef>
#include <cstdint>

namespace {

// Stores every reported cell in a reference table the way loading does, in place where the store
// allows it, then reads every cell back as text and as a number.
class Sink final : public spr::XlsCellEvents {
public:
    void onNumberCell(int column, int row, double value, bool formulaResult) override {
        if (formulaResult) {
            total_ += spr::formatGeneral(value, ',').size();
            return;
        }
        if (char* at = table_.beginAppend(column, row, spr::kGeneralTextCapacity)) {
            table_.commitAppend(column, row, spr::writeGeneral(value, ',', at));
            return;
        }
        table_.set(column, row, spr::formatGeneral(value, ','));
    }
    void onScaledIntegerCell(int column, int row, std::int32_t integer, int decimals) override {
        char text[spr::kGeneralTextCapacity];
        table_.set(column, row,
                   std::string_view(text, spr::writeScaledInteger(integer, decimals, ',', text)));
    }
    void onTextCell(int column, int row, std::string_view text, bool formulaResult) override {
        if (!formulaResult) {
            table_.set(column, row, text);
        }
    }
    void onFormulaCell(int column, int row, std::string_view text) override { table_.set(column, row, text); }
    void onDimensions(int rows, int) override { table_.reserveRows(rows); }

    std::size_t walk() {
        table_.forEachCell([&](int column, int row, std::string_view text) {
            total_ += static_cast<std::size_t>(column + row) + text.size();
            if (column < spr::ReferenceTable::kDenseColumns) {
                total_ += spr::ReferenceTable::cellValue(text) > 0 ? 1 : 0;
            }
        });
        return total_;
    }

private:
    spr::ReferenceTable table_;
    std::size_t total_ = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Sink sink;
    const auto error = spr::readXlsBytes({data, size}, "fuzz.xls", sink);
    (void)error;
    volatile std::size_t total = sink.walk();
    (void)total;
    return 0;
}
