// Fuzz target of the workbook reader: any bytes must end in cells or an error, never a crash or a hang.
#include "core/number_text.h"
#include "core/reference_table.h"
#include "core/scaled_integer_text.h"
#include "workbook/xls_reader.h"

#include <cstddef>
#include <cstdint>

namespace {

// Stores every reported cell in a reference table the way loading does, in place and rows of
// numbers in one piece where the store allows it, then reads every cell back as text and as a number.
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
    void onNumberRun(int column, int row, std::span<const spr::XlsNumber> numbers) override {
        const auto count = static_cast<int>(numbers.size());
        if (char* at = table_.beginRun(column, count, row, spr::kGeneralTextCapacity)) {
            std::uint8_t lengths[spr::ReferenceTable::kDenseColumns];
            for (std::size_t i = 0; i < numbers.size(); ++i) {
                const spr::XlsNumber& n = numbers[i];
                const std::size_t length = n.decimals >= 0
                                               ? spr::writeScaledIntegerInline(n.integer, n.decimals, ',', at)
                                               : spr::writeGeneral(n.value, ',', at);
                lengths[i] = static_cast<std::uint8_t>(length);
                at += length;
            }
            table_.commitRun(column, row, lengths, count);
            return;
        }
        XlsCellEvents::onNumberRun(column, row, numbers);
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
