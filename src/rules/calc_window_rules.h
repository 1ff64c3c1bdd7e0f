// The engine side of the design and verification windows: their fixed lists, what they show when
// they open, the material and scheme choices, the character filter of the number boxes, and the
// checks of "OK" that decide whether the results table opens.
#pragma once

#include "calc/reference_workbooks.h"
#include "core/message_icon.h"
#include "core/spring_design.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace spr {

enum class CalcWindow { Design, Verify };

// The fixed lists of both windows.
inline constexpr std::array<std::string_view, 7> kMaterialItems = {
    "60С2А", "51ХФА", "60С2ХА", "60С2Н2А", "65С2ВА", "70С2ХА", "Другой материал"};
inline constexpr int kOtherMaterialIndex = 6;
inline constexpr std::array<std::string_view, 3> kSchemeItems = {"последовательная 1", "последовательная 2",
                                                                 "параллельная"};
inline constexpr int kParallelScheme = 2;
std::vector<std::string> preliminaryRatioItems(); // "0.20" ... "0.40"
std::vector<std::string> workingRatioItems1();    // "0.30" ... "0.60", class 1
std::vector<std::string> workingRatioItems2();    // "0.60" ... "0.80", class 2

// The built-in steels: modulus (MPa) and figure of the material list's first six items.
struct BuiltInMaterial {
    std::string_view name;
    double elasticModulus;
    double materialFigure;
};
inline constexpr double kBuiltInDensity = 7.85e-6; // kg/mm³
inline constexpr std::array<BuiltInMaterial, 6> kBuiltInMaterials = {{{"60С2А", 213000, 160},
                                                                      {"51ХФА", 210000, 120},
                                                                      {"60С2ХА", 220000, 180},
                                                                      {"60С2Н2А", 220000, 175},
                                                                      {"65С2ВА", 210000, 190},
                                                                      {"70С2ХА", 220000, 175}}};

// The two picture buttons beside the material list and "OK" after a material choice.
struct MaterialButtons {
    bool otherVisible = false; // BitBtnOth_Mat
    bool okEnabled = true;
};

// A choice in the material list (index and text of the list).
MaterialButtons chooseMaterial(SpringDesign& design, CalcWindow window, int index, std::string_view text);

// After the materials module answered: "OK" only with a design stress and a seventh value.
bool okEnabledAfterPick(const SpringDesign& design);
// After the materials module answered: the grade the item "Другой материал" is to show, so that
// the window names what was picked; none when nothing was picked.
std::optional<std::string> pickedMaterialItem(const SpringDesign& design);

// The scheme list and what goes with it.
struct SchemeView {
    int schemeIndex = 0;
    int picture = 0;
    bool travelEnabled = true; // Working_move_spr1 and its caption; a disabled box is emptied
    bool paceVisible = false;  // lbl_Kol_spr and Pace_spr
    std::optional<int> paceValue;
};
SchemeView changeScheme(SpringDesign& design, int index, std::string_view text);

// The scheme list after "Загрузить данные" has put the file's values into the boxes: the scheme
// change as for a choice in the list, which starts a parallel package at one spring; then a parallel
// package shows the count the file brought (`loadedCount`), with its picture.
SchemeView schemeAfterLoad(SpringDesign& design, int index, std::string_view text,
                           std::optional<int> loadedCount);

// The picture of a parallel package of `count` springs.
int pacePicture(int count);

// Which working-ratio list a class shows: 1 for class 1, 2 for every other.
int workingListForClass(int springClass);

// What a window shows when it initialises itself (before its first "OK"). The state gets the window's
// defaults when it holds nothing usable (see the two functions).
struct CalcWindowFill {
    SchemeView scheme;
    int springClass = 1;
    int executionType = 1;
    int accuracyGroup = 1;
    std::string outerText;        // only into an empty box
    std::string innerText;        // only into an empty box
    std::string preloadForceText; // design window
    std::string workingForceText; // design window
    std::string maxTravelText;    // verification window
    std::optional<std::string> workingTravelText;
    int preliminaryIndex = 0;
    int working1Index = 0;
    int working2Index = 0;
    int visibleWorking = 1;
    int materialIndex = 0;
    std::optional<std::string> materialToAppend; // then the appended item is selected
    MaterialButtons material;
};
CalcWindowFill initDesignWindow(SpringDesign& design);
CalcWindowFill initVerifyWindow(SpringDesign& design);

// Leaving the execution-type box, after the reference table has been loaded for the new type: the
// diameters of the table's first row with points for commas.
struct DiameterTexts {
    std::string outer;
    std::string inner;
};
DiameterTexts firstRowDiameters(const LoadedData& data);

// How the focus left a box: the user moving on within the window (Tab, Shift+Tab, a click into
// another of its controls), or anything else (the window deactivated or hidden, a window opened on
// top of it, a popup).
enum class FocusLeave { Tab, Backtab, ClickInWindow, Other };
// Leaving "Тип исполнения" takes the type's workbook and first diameters only when the user moved
// on within the window and the type differs from the one the window holds them for; otherwise the
// typed diameters stay, and a window closing (Esc) writes nothing into the state.
bool executionTypeLeaveApplies(FocusLeave how, int type, int typeOfTheDiameters);

// The number boxes. Plain: digits, one point (a comma counts as one), backspace. Travel (the two
// travel boxes of the verification window): the same, and no digit once a point has three
// characters after it.
enum class NumberBox { Plain, Travel };
inline constexpr char32_t kBackspace = 8;
// What a typed character puts into a box holding `text`: the character, or none when refused.
std::optional<char> filterNumberKey(std::string_view text, char32_t key, NumberBox kind);
// A whole text put into a box at once (pasted): the text with points for commas when the box could
// hold it, none otherwise.
std::optional<std::string> numberBoxText(std::string_view text, NumberBox kind);

// The outer-diameter box's bookkeeping; the marks are the window's. An entry chosen from the box's
// list makes the inner list follow the box; a character the box takes, typed in the design window,
// stops that until the list is opened again.
struct OuterBoxMarks {
    std::int32_t listOpened = 0;
    std::uint8_t typed = 0;
};
void outerListChosen(OuterBoxMarks& marks);
void outerKeyTyped(OuterBoxMarks& marks, std::string_view boxText, char32_t key);
// What the inner box gets after the outer box changed: nothing while a typed character stops it.
std::optional<InnerList> innerListAfterOuterChange(const SpringDesign& design, const LoadedData& data,
                                                   const OuterBoxMarks& marks, std::string_view outerText);

// The controls of a calculation window as "OK" reads them.
struct CalcInputs {
    int springClass = 1;
    int executionType = 1;
    int accuracyGroup = 1;
    int materialIndex = 0;
    std::string materialText;
    std::string outerText;
    std::string innerText;
    int schemeIndex = 0;
    std::string schemeText;
    int paceValue = 1;
    bool paceVisible = false;
    std::string preloadForceText; // design window
    std::string workingForceText; // design window
    std::string preliminaryRatioText;
    std::string workingRatio1Text;
    std::string workingRatio2Text;
    std::string workingTravelText;
    std::string maxTravelText; // verification window
};

// Where the window puts the focus after a refused "OK".
enum class CalcFocus { None, OuterDiameter, InnerDiameter, WorkingForce, WorkingTravel, MaxTravel };

struct CalcStart {
    bool openResults = false;
    // Translated lines joined by CR LF; empty when nothing is shown.
    std::string message;
    MessageIcon icon = MessageIcon::Warning;
    CalcFocus focus = CalcFocus::None;
    MaterialButtons material; // of the material choice that "OK" runs first
};

// "OK" of the design window, after the window has set the execution type and reloaded the reference
// table. Either every input goes into the state and the results table is to open, or the state
// keeps what it held and the message says why. Either way the window has been tried and does not
// initialise itself again over the user's input. The messages go through `words`.
CalcStart startDesignCalculation(SpringDesign& design, const Dictionary& words, const CalcInputs& inputs);
CalcStart startVerification(SpringDesign& design, const Dictionary& words, const CalcInputs& inputs);

// After the results table of a verification has closed: the method is GOST again unless a spring
// was accepted there (an accepted own variant keeps its NATI, as the state file and the summary
// have it). Returns whether the main window's "Построение" and "Результаты расчета" are enabled.
bool finishVerificationRun(SpringDesign& design, bool springAccepted);

// "Отмена" of the verification window: the same two buttons.
bool mainButtonsEnabled(const SpringDesign& design);

} // namespace spr
