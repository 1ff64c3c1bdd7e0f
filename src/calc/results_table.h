// The engine side of the results window: listing candidate springs of the reference table,
// copying and accepting a row, and preparing a row's details, each returning what the window shows.
#pragma once

#include "core/spring_design.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace spr {

// One line of the results grid; every field holds at most 20 characters.
struct ResultsRow {
    std::string numer;
    std::string F3;
    std::string D1;
    std::string D2;
    std::string t;
    std::string S3;
    std::string lo;
    std::string Da_No;
};

inline constexpr std::size_t kResultsFieldCapacity = 20;

struct ResultsTable {
    std::vector<ResultsRow> rows;
    // Index of the current row; rows.size() (or more) when there is none.
    std::size_t current = 0;

    const ResultsRow* currentRow() const { return current < rows.size() ? &rows[current] : nullptr; }
};

// What the window shows after filling. `message` is empty when rows qualify; it is already
// translated and is shown with the information icon otherwise.
struct FillOutcome {
    std::string message;
    bool rowButtonsEnabled = false; // OK and both details buttons
    bool ownVariantEnabled = false; // "Свой вариант" and its label
};

// Fills `table` by the state's calculation kind: the design listing for `calcKind` 1, the
// verification listing for 2; any other kind lists nothing. The state is left holding the last
// row examined, with its GOST results.
FillOutcome fillResultsTable(SpringDesign& design, ResultsTable& table);
FillOutcome fillDesignResults(SpringDesign& design, ResultsTable& table);
FillOutcome fillVerificationResults(SpringDesign& design, ResultsTable& table);

// A click on a row: its values go into the state, nothing is computed.
void copyClickedRow(SpringDesign& design, const ResultsRow& row);

struct AcceptOutcome {
    // "Не выбрана пружина из списка!" (translated) when there is nothing to accept; empty otherwise.
    std::string message;
    // The Yes/No question (translated), empty when `message` is set.
    std::string confirmation;
};

// OK or a double click on `row` (an empty row stands for an empty table). `maxTravelText` is the
// verification window's maximum-travel box, read when a NATI row of a verification is recomputed.
AcceptOutcome acceptRow(SpringDesign& design, const ResultsRow& row, std::string_view maxTravelText);
AcceptOutcome acceptCurrentRow(SpringDesign& design, const ResultsTable& table,
                               std::string_view maxTravelText);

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
DetailsOutcome prepareRowDetails(SpringDesign& design, const ResultsRow& row, std::string_view maxTravelText);

// The report template for a calculation kind and method name, as above.
std::string reportTemplateFor(std::int32_t calcKind, std::string_view methodName);

} // namespace spr
