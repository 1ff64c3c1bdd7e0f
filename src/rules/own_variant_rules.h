// The engine side of the own-variant dialog: its lists and defaults, the conversion between the
// stored energy and the maximum force, and "OK" in a design run (the NATI design method) and in a
// verification run (the NATI verification method), which checks the result and appends it to the
// results table as a NATI row.
#pragma once

#include "calc/results_table.h"
#include "core/spring_design.h"
#include "rules/calc_window_rules.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace spr {

// "0.20", "0.21", ... "0.80": the ratio lists of both panels.
std::vector<std::string> ownVariantRatioItems();
inline constexpr int kOwnVariantRatioDefault = 53; // "0.73"

// The boxes as the dialog opens.
inline constexpr std::string_view kOwnEnergyDefault = "0.1";
inline constexpr std::string_view kOwnForceDefault = "200";
inline constexpr std::string_view kOwnThicknessDefault = "0.4";

// What "OK" puts into selectedRowNumber before anything else.
inline constexpr std::int32_t kOwnVariantRowNumber = 10000;

// The design stress of a built-in material by its index; none for a material of the materials
// module, whose stress the state keeps.
std::optional<double> builtInDesignStress(std::int32_t materialIndex);

// Leaving the energy box: U from its text, F = U·2000/W into ownMaxForce; the force box's new text
// (two decimals). Leaving the force box: U = F·W/2000; the energy box's new text. W (the design
// window's working travel) goes into workingTravel. Without a working travel above 0 there is no
// such value, and the other box keeps its text.
std::optional<std::string> forceTextFromEnergy(SpringDesign& design, std::string_view energyText,
                                               std::string_view workingTravelText);
std::optional<std::string> energyTextFromForce(SpringDesign& design, std::string_view forceText,
                                               std::string_view workingTravelText);

// The design panel and what it takes from the design window's accepted "OK".
struct OwnDesignInputs {
    std::string workingTravelText; // the design window's Working_move_spr1
    int materialIndex = 0;         // the design window's Material
    int schemeIndex = 0;           // the design window's Cmb_sxema
    int page = 0;                  // PageControl2: 0 the energy is given, 1 the force
    std::string energyText;        // Energ_poten
    std::string forceText;         // Max_power
    std::string ratioText;         // Ot_pred_max_deform1
};

// The verification panel and what it takes from the verification window's accepted "OK".
struct OwnVerifyInputs {
    std::string thicknessText;     // Thick_of_spr
    std::string workingTravelText; // Working_move_spr
    std::string ratioText;         // Ot_pred_max_deform2
    int schemeIndex = 0;           // the verification window's Cmb_sxema
    std::string maxTravelText;     // the verification window's Max_move_spr1
};

// The travel box of the calculation window whose "OK" opened the results (empty without one).
std::string acceptedWorkingTravel(const std::optional<CalcInputs>& accepted);
// The maximum travel of one spring its verification window's box gave (0 without one).
double acceptedMaxTravel(const std::optional<CalcInputs>& accepted);

// The inputs of either panel as far as they come from that window's accepted "OK": without one (the
// dialog opened on its own) the record's material and scheme and empty travels.
OwnDesignInputs ownDesignInputs(const std::optional<CalcInputs>& accepted, const spring_t& record);
OwnVerifyInputs ownVerifyInputs(const std::optional<CalcInputs>& accepted, const spring_t& record);

// How "OK" ended. A message is translated, its lines joined by CR LF; none is shown when "OK"
// stops on a value the dialog cannot have been given, as it does for an empty force.
struct OwnVariantOutcome {
    enum class Message {
        None,
        Warning,       // caption "ТЕЛВОРА", warning icon
        Stop,          // caption "ТЕЛВОРА", stop icon
        WarningDialog, // the standard warning box
    };
    Message kind = Message::None;
    std::string text;
    bool appended = false; // the row is the table's last and current one; the dialog closes
};

OwnVariantOutcome designOwnVariant(SpringDesign& design, const Dictionary& words, ResultsTable& table,
                                   const OwnDesignInputs& in);
OwnVariantOutcome verifyOwnVariant(SpringDesign& design, const Dictionary& words, ResultsTable& table,
                                   const OwnVerifyInputs& in);

// Appends the spring the state holds as a NATI row (two decimals, no row number) and makes it
// current. False, appending nothing, when a value is not a number or does not fit a field.
bool appendOwnVariantRow(const SpringDesign& design, ResultsTable& table);

} // namespace spr
