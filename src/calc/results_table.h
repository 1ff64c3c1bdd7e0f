// The engine side of the results window: listing candidate springs of the reference table,
// copying and accepting a row, and preparing a row's details, each returning what the window shows.
#pragma once

#include "core/loaded_data.h"
#include "core/record_kinds.h"
#include "core/reference_table.h"
#include "core/spring_design.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace spr {

// One line of the results grid; every field holds at most 20 characters.
struct ResultsRow {
    std::string numer; // the reference-table row's number cell as it stands; empty for an own variant
    std::string F3;    // force at the maximum deflection, N
    std::string D1;    // outer diameter, mm
    std::string D2;    // inner diameter, mm
    std::string t;     // disc thickness, mm
    std::string S3;    // maximum deflection of one spring, mm
    std::string lo;    // free height of one spring, mm; empty marks a row that cannot be accepted
    std::string Da_No; // the method that produced the row: methodName() of the method
};

inline constexpr std::size_t kResultsFieldCapacity = 20;

// The listed rows. A row of the reference table keeps only its field texts, side by side in one
// store, and becomes a ResultsRow when it is read: a listing of 100 000 rows then neither builds
// 800 000 strings nor faults in 25 MB for a grid that shows a screenful of them. Rows appended as
// they are (own variants) are held whole. Reading gives a row by value.
class ResultsRows {
public:
    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    ResultsRow operator[](std::size_t i) const;
    ResultsRow back() const { return (*this)[size() - 1]; }
    void push_back(ResultsRow row);
    void clear();
    void reserve(std::size_t rows);

    // A reference row: `numer` to `lo` as the grid holds them (cut, points for commas); GOST.
    void appendGost(const std::array<std::string_view, 7>& fields);
    // The same for a row of the reference table as rowCells gives it, whose store keeps eight
    // readable bytes after every short text: a short field is moved as one word.
    void appendTableRow(const std::array<std::string_view, ReferenceTable::kDenseColumns>& cells);
    // The rows of `later` after these, as if they had been appended here one by one.
    void append(ResultsRows&& later);

    class const_iterator {
    public:
        using iterator_category = std::input_iterator_tag;
        using value_type = ResultsRow;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = ResultsRow;
        const_iterator(const ResultsRows* rows, std::size_t i) : rows_(rows), i_(i) {}
        ResultsRow operator*() const { return (*rows_)[i_]; }
        const_iterator& operator++() {
            ++i_;
            return *this;
        }
        bool operator==(const const_iterator& other) const { return i_ == other.i_; }

    private:
        const ResultsRows* rows_;
        std::size_t i_;
    };
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }

private:
    static constexpr std::uint8_t kHeld = 0xFF; // length[0] of a row held whole; start is its index
    struct Entry {
        std::uint32_t start = 0;
        std::array<std::uint8_t, 7> length{};
    };
    // Bytes a resize adds are left as they are: every one is written before it is read.
    template <typename T> struct Unfilled : std::allocator<T> {
        template <typename U> struct rebind { using other = Unfilled<U>; };
        template <typename U> void construct(U* p) noexcept { ::new (static_cast<void*>(p)) U; }
        template <typename U, typename... A> void construct(U* p, A&&... a) {
            ::new (static_cast<void*>(p)) U(std::forward<A>(a)...);
        }
    };

    std::vector<Entry> entries_;
    std::vector<char, Unfilled<char>> text_;
    std::vector<ResultsRow> held_;
};

struct ResultsTable {
    ResultsRows rows;
    // Index of the current row; rows.size() (or more) when there is none.
    std::size_t current = 0;

    // The current row, or null; the pointer lasts until the next call.
    const ResultsRow* currentRow() const;

private:
    mutable ResultsRow currentCopy_;
};

// What the window shows after filling. `message` is empty when rows qualify; it is already
// translated and is shown with the information icon otherwise.
struct FillOutcome {
    std::string message;
    bool rowButtonsEnabled = false; // OK and both details buttons
    bool ownVariantEnabled = false; // "Свой вариант" and its label
};

// Fills `table` from the loaded reference table by the state's calculation kind: the design
// listing for `calcKind` 1, the verification listing for 2; any other kind lists nothing. The state
// is left holding the last row examined, with its GOST results.
FillOutcome fillResultsTable(SpringDesign& design, const LoadedData& data, ResultsTable& table);
FillOutcome fillDesignResults(SpringDesign& design, const LoadedData& data, ResultsTable& table);
FillOutcome fillVerificationResults(SpringDesign& design, const LoadedData& data, ResultsTable& table);

// A click on a row: its values go into the state, nothing is computed.
void copyClickedRow(SpringDesign& design, const ResultsRow& row);

struct AcceptOutcome {
    // "Не выбрана пружина из списка!" (translated) when there is nothing to accept; empty otherwise.
    std::string message;
    // The Yes/No question (translated), empty when `message` is set.
    std::string confirmation;
};

// OK or a double click on `row` (an empty row stands for an empty table). `maxTravel` is the
// verification's maximum travel of one spring, used when a NATI row of a verification is recomputed.
AcceptOutcome acceptRow(SpringDesign& design, const Dictionary& words, const ResultsRow& row,
                        double maxTravel);
AcceptOutcome acceptCurrentRow(SpringDesign& design, const Dictionary& words, const ResultsTable& table,
                               double maxTravel);

// "Пакет не обеспечивает требуемый рабочий ход: 2.70 мм < 3.00 мм." (translated) when the package's
// largest travel falls short of the required working travel. The count of discs keeps its rounding
// (stored springs were counted so), and this is how the engineer learns what it costs.
std::optional<std::string> travelShortfall(const SpringDesign& design, const Dictionary& words);

// The user's answer to the confirmation (6 = Yes). Returns true when the spring is accepted: the
// window then saves the state file, closes the calculation windows and refreshes the summary.
bool answerAcceptance(SpringDesign& design, std::int16_t answer);
inline constexpr std::int16_t kAnswerYes = 6;

struct DetailsOutcome {
    // The report template below `libraryDir` ("Forms\Report\spr_tlv_pj.frf"), empty when the
    // calculation kind and method name select none (the template chosen before stays in force).
    std::string reportTemplate;
};

// Either details button on `row`: copies and recomputes it like an acceptance, without asking.
DetailsOutcome prepareRowDetails(SpringDesign& design, const ResultsRow& row, double maxTravel);

// The report template for a calculation kind and method, as above; none without either.
std::string reportTemplateFor(std::optional<CalcKind> kind, std::optional<Method> method);

} // namespace spr
