// The calculation windows' own rules, kept out of the windows so that they are tested without them.
#include "rules/calc_window_rules.h"

#include "core/cp1251.h"
#include "core/number_text.h"
#include "core/record_kinds.h"

#include <cmath>
#include <cstdio>

namespace spr {
namespace {

// Fills the design and verification windows from the spring record, reacts to choices and typing
// in them, and checks their inputs on "OK". The init functions first replace an unusable record
// with defaults and then turn it into texts and list indices. The start functions read those texts
// back into a trial copy and move it over the design once the checks have passed; a refusal
// returns a focus box, often with a message. Material, scheme and ratio helpers are shared by both
// windows, so a change in one affects both.
std::vector<std::string> ratioItems(int firstHundredths, int count) {
    std::vector<std::string> items;
    items.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        char buf[16];
        const int value = firstHundredths + i;
        // Works in whole hundredths, so no rounding enters the text: 30 gives "0.30".
        std::snprintf(buf, sizeof buf, "%d.%02d", value / 100, value % 100);
        items.emplace_back(buf);
    }
    return items;
}

// The item whose number equals `value`, else the last item.
int itemEqualTo(const std::vector<std::string>& items, double value) {
    for (std::size_t i = 0; i < items.size(); ++i) {
        // The tolerance absorbs the difference between a parsed text and a stored double.
        if (std::fabs(readNumber(items[i]) - value) < 1e-9) {
            return static_cast<int>(i);
        }
    }
    // A ratio that is not in the list, such as 0.255, also ends on the last item.
    return static_cast<int>(items.size()) - 1;
}

// Counts decoded characters, not bytes, so the cut cannot fall inside a multi-byte Cyrillic
// letter. A shorter text comes back whole.
std::string firstCharacters(std::string_view utf8, std::size_t count) {
    std::size_t pos = 0;
    for (std::size_t n = 0; n < count && pos < utf8.size(); ++n) {
        decodeUtf8(utf8, pos);
    }
    return std::string(utf8.substr(0, pos));
}

// True for an empty text as well; a tab counts as content.
bool blank(std::string_view text) {
    return text.find_first_not_of(' ') == std::string_view::npos;
}

// Translates line by line, so the dictionary must hold the single lines, not the joined message.
std::string joinedMessage(const Dictionary& words, std::initializer_list<std::string_view> lines) {
    std::string out;
    for (const std::string_view line : lines) {
        if (!out.empty()) {
            out += "\r\n";
        }
        out += words.translate(line);
    }
    return out;
}

// A text of digits and a point reads as infinity only when it has hundreds of digits.
bool allFinite(std::initializer_list<double> values) {
    for (const double v : values) {
        if (!std::isfinite(v)) {
            return false;
        }
    }
    return true;
}

// Selects a list item for the stored grade or asks for it to be appended. An appended item lands
// just behind the fixed ones, hence the index kMaterialItems.size(). An empty name leaves the
// defaults of `fill` untouched.
void fillMaterial(const SpringDesign& design, CalcWindowFill& fill) {
    const std::string name = recordText(design.paramBlock.materialName);
    // A grade picked in the materials module comes back under its own name, also when the
    // catalogue's name equals one of the module's steels (its values are the catalogue's).
    if (design.paramBlock.materialIndex == kOtherMaterialIndex && !name.empty() &&
        name != kMaterialItems[kOtherMaterialIndex]) {
        fill.materialToAppend = name;
        fill.materialIndex = static_cast<int>(kMaterialItems.size());
        return;
    }
    for (std::size_t i = 0; i < kMaterialItems.size(); ++i) {
        if (name == kMaterialItems[i]) {
            const int index = design.paramBlock.materialIndex;
            // A stored index that is no item of the fresh list falls back to the equal item.
            fill.materialIndex =
                index >= 0 && index < static_cast<int>(kMaterialItems.size()) ? index : static_cast<int>(i);
            return;
        }
    }
    if (!name.empty()) {
        fill.materialToAppend = name;
        fill.materialIndex = static_cast<int>(kMaterialItems.size());
    }
}

// Matches the stored working ratio against the visible list alone; the hidden list rests on its
// last item. With class 1 and ratio 0.6, list 1 gets index 30 ("0.60") and list 2 gets index 20
// ("0.80").
void fillRatios(const SpringDesign& design, CalcWindowFill& fill) {
    const spring_t& r = design.paramBlock;
    fill.preliminaryIndex = itemEqualTo(preliminaryRatioItems(), r.preloadRatio);
    fill.visibleWorking = workingListForClass(r.springClass);
    const auto items1 = workingRatioItems1();
    const auto items2 = workingRatioItems2();
    fill.working1Index =
        fill.visibleWorking == 1 ? itemEqualTo(items1, r.workingRatio) : static_cast<int>(items1.size()) - 1;
    fill.working2Index =
        fill.visibleWorking == 2 ? itemEqualTo(items2, r.workingRatio) : static_cast<int>(items2.size()) - 1;
}

// Builds the view without changing the record: a scheme outside 0 to 2 is shown as 0, and a
// parallel count outside 1 to 4 as 1.
SchemeView schemeOfState(const SpringDesign& design) {
    const spring_t& r = design.paramBlock;
    SchemeView view;
    view.schemeIndex = r.assemblyScheme >= 0 && r.assemblyScheme < 3 ? r.assemblyScheme : 0;
    view.picture = view.schemeIndex;
    if (view.schemeIndex == kParallelScheme) {
        view.travelEnabled = false;
        view.paceVisible = true;
        view.paceValue = r.parallelCount >= 1 && r.parallelCount <= 4 ? r.parallelCount : 1;
    }
    return view;
}

// Both windows read the two diameter limits the same way and refuse them for the same reasons;
// on a refusal `out` carries the message and the box to return to.
bool readDiameters(const Dictionary& words, SpringDesign& trial, const CalcInputs& in, CalcStart& out) {
    trial.outerDiameterLimit = readNumber(in.outerText);
    trial.innerDiameterLimit = readNumber(in.innerText);
    const double outer = trial.outerDiameterLimit;
    const double inner = trial.innerDiameterLimit;
    // Must precede the sign test, because infinity would pass as greater than zero.
    if (!allFinite({outer, inner})) {
        out.message = joinedMessage(words, {"Слишком большое число."});
        out.focus = std::isfinite(outer) ? CalcFocus::InnerDiameter : CalcFocus::OuterDiameter;
        return false;
    }
    // A missing or zero diameter is refused without a message; the focus alone shows which box to
    // fill, the outer one first.
    if (!(outer > 0) || !(inner > 0)) {
        out.focus = outer > 0 ? CalcFocus::InnerDiameter : CalcFocus::OuterDiameter;
        return false;
    }
    if (outer < inner) {
        out.message = joinedMessage(
            words, {"               Внимание!", "Внутренний диаметр больше", "   наружного диаметра."});
        out.focus = CalcFocus::InnerDiameter;
        return false;
    }
    return true;
}

double workingRatioOf(const CalcInputs& in) {
    const std::string& text =
        workingListForClass(in.springClass) == 1 ? in.workingRatio1Text : in.workingRatio2Text;
    // Falls back to the first list's text when the list for this class has none.
    return readNumber(text.empty() ? in.workingRatio1Text : text);
}

} // namespace

std::vector<std::string> preliminaryRatioItems() {
    // 21 items from "0.20" to "0.40".
    return ratioItems(20, 21);
}
std::vector<std::string> workingRatioItems1() {
    // 31 items from "0.30" to "0.60".
    return ratioItems(30, 31);
}
std::vector<std::string> workingRatioItems2() {
    // 21 items from "0.60" to "0.80".
    return ratioItems(60, 21);
}

// Stores the chosen index and, for a built-in steel, its properties. Another index leaves the
// modulus, figure and density in the record as they were, so values from an earlier pick survive.
MaterialButtons chooseMaterial(SpringDesign& design, CalcWindow window, int index, std::string_view text) {
    spring_t& r = design.paramBlock;
    r.materialIndex = index;
    if (index >= 0 && index < static_cast<int>(kBuiltInMaterials.size())) {
        const BuiltInMaterial& m = kBuiltInMaterials[static_cast<std::size_t>(index)];
        r.elasticModulus = m.elasticModulus;
        r.materialFigure = m.materialFigure;
        r.density = kBuiltInDensity;
        setRecordText(r.materialName, text);
    }
    // The item "Другой материал" stands for the grade picked in the materials module, whose name
    // the pick wrote; its text is no material's name.
    if (window == CalcWindow::Verify && index != kOtherMaterialIndex) {
        // Runs after the built-in branch, so in the verification window the name shortened to the
        // record's capacity is the one that stays.
        setRecordText(r.materialName, firstCharacters(text, kRecordTextCapacity));
    }
    r.poissonRatio = 0.3;
    MaterialButtons buttons;
    // For other items the buttons keep the defaults of MaterialButtons.
    if (index == kOtherMaterialIndex) {
        buttons.otherVisible = true;
        buttons.okEnabled = design.sMateril.flags[6] > 0;
    }
    return buttons;
}

bool okEnabledAfterPick(const SpringDesign& design) {
    return design.paramBlock.designStress > 0 && design.sMateril.values[6] > 0;
}

// Applies a type when the box was left in a recognised way and the type differs from the one
// belonging to the diameters; leaving by FocusLeave::Other changes nothing.
bool executionTypeLeaveApplies(FocusLeave how, int type, int typeOfTheDiameters) {
    return how != FocusLeave::Other && type != typeOfTheDiameters;
}

// Uses the same condition as the OK button, so a pick that does not enable OK gives no list item
// either.
std::optional<std::string> pickedMaterialItem(const SpringDesign& design) {
    const std::string name = recordText(design.paramBlock.materialName);
    if (!okEnabledAfterPick(design) || name.empty()) {
        return std::nullopt;
    }
    return name;
}

SchemeView changeScheme(SpringDesign& design, int index, std::string_view text) {
    // Index and text are replaced together, so the stored scheme number and its text cannot
    // disagree after a bad choice.
    if (text.empty() || index < 0 || index >= static_cast<int>(kSchemeItems.size())) {
        index = 0;
        text = kSchemeItems[0];
    }
    design.schemeText = std::string(text);
    design.paramBlock.assemblyScheme = index;
    SchemeView view;
    view.schemeIndex = index;
    view.picture = index;
    if (index == kParallelScheme) {
        view.travelEnabled = false;
        view.paceVisible = true;
        // A newly chosen parallel scheme starts again from one spring in the view; parallelCount
        // in the record is not written here.
        view.paceValue = 1;
    }
    return view;
}

SchemeView schemeAfterLoad(SpringDesign& design, int index, std::string_view text,
                           std::optional<int> loadedCount) {
    SchemeView view = changeScheme(design, index, text);
    // Has to follow changeScheme, which resets the count to 1. Without a loaded count, or with
    // another scheme, that view stands unchanged.
    if (view.paceVisible && loadedCount) {
        view.paceValue = *loadedCount;
        view.picture = pacePicture(*loadedCount);
    }
    return view;
}

int pacePicture(int count) {
    // Count 1 gives picture 2, the last of the pictures 0 to 2 that schemeOfState uses for the
    // schemes; count 2 gives 3, the first beyond them.
    return count + 1;
}

int workingListForClass(int springClass) {
    // Any class but 1 uses the second list, an unset 0 included.
    return springClass == 1 ? 1 : 2;
}

CalcWindowFill initDesignWindow(SpringDesign& design) {
    spring_t& r = design.paramBlock;
    CalcWindowFill fill;
    // Needs an earlier calculation and nonzero working force and diameters; if one is missing, the
    // whole set is replaced by defaults. This must come before the fields below are read, since
    // `r` refers to the same record.
    const bool usable = calcKindOf(r) != CalcKind::None && r.workingForce != 0 && r.outerDiameter != 0 &&
                        r.innerDiameter != 0;
    if (!usable) {
        setDesignDefaults(design);
        fill.material = chooseMaterial(design, CalcWindow::Design, 0, kMaterialItems[0]);
    }
    fill.scheme = schemeOfState(design);
    fill.springClass = r.springClass;
    fill.executionType = r.executionType;
    fill.accuracyGroup = r.accuracyGroup;
    fill.outerText = formatShort(r.outerDiameter);
    fill.innerText = formatShort(r.innerDiameter);
    fill.preloadForceText = formatShort(r.preloadForce);
    fill.workingForceText = formatShort(r.workingForce);
    fillRatios(design, fill);
    // A travel of zero, or a scheme that disables the box, leaves its text unset.
    if (r.workingTravel > 0 && fill.scheme.travelEnabled) {
        fill.workingTravelText = formatShort(r.workingTravel);
    }
    fillMaterial(design, fill);
    return fill;
}

CalcWindowFill initVerifyWindow(SpringDesign& design) {
    spring_t& r = design.paramBlock;
    CalcWindowFill fill;
    // A record without a calculation or without a maximum travel gets a complete sample spring.
    // Its ratios fit the lists: 0.4 is the last preliminary item, and 0.6 the last item of the
    // list for class 1.
    if (calcKindOf(r) == CalcKind::None || r.maxTravel == 0) {
        r.assemblyScheme = 0;
        r.springClass = 1;
        r.executionType = 1;
        r.accuracyGroup = 1;
        fill.material = chooseMaterial(design, CalcWindow::Verify, 0, kMaterialItems[0]);
        r.outerDiameter = 10;
        r.innerDiameter = 4;
        r.preloadRatio = 0.4;
        r.workingRatio = 0.6;
        r.workingTravel = 1;
        r.maxTravel = 0.2;
        setMethod(r, Method::Gost);
        r.thickness = 0.4;
        r.viewScale = 1;
        r.potentialEnergy = 14;
        r.designStress = 1570;
    }
    fill.scheme = schemeOfState(design);
    fill.springClass = r.springClass;
    fill.executionType = r.executionType;
    fill.accuracyGroup = r.accuracyGroup;
    fill.outerText = formatShort(r.outerDiameter);
    fill.innerText = formatShort(r.innerDiameter);
    fill.maxTravelText = formatShort(r.maxTravel);
    fillRatios(design, fill);
    // Unlike in the design window, a zero travel is shown here as long as the box is enabled.
    if (fill.scheme.travelEnabled) {
        fill.workingTravelText = formatShort(r.workingTravel);
    }
    fillMaterial(design, fill);
    return fill;
}

DiameterTexts firstRowDiameters(const LoadedData& data) {
    // Decimal commas of the table become points, the form in which the number boxes keep their
    // text.
    return DiameterTexts{commasToPoints(data.referenceTable.get(TableColumn::outer, 1)),
                         commasToPoints(data.referenceTable.get(TableColumn::inner, 1))};
}

// Judges one key against the text already in the box and returns the character to insert, or none
// to swallow the key. A comma is inserted as a point, which is why searching for '.' is enough to
// refuse a second separator.
std::optional<char> filterNumberKey(std::string_view text, char32_t key, NumberBox kind) {
    if (key == kBackspace) {
        return '\b';
    }
    if (key == ',' || key == '.') {
        if (text.find('.') != std::string_view::npos) {
            return std::nullopt;
        }
        return '.';
    }
    if (key < '0' || key > '9') {
        return std::nullopt;
    }
    if (kind == NumberBox::Travel) {
        const std::size_t point = text.find('.');
        // "12.345" has 6 - 2 - 1 = 3 decimals, so a further digit is refused. The caret position
        // is unknown here, so this holds for digits before the point too.
        if (point != std::string_view::npos && text.size() - point - 1 >= 3) {
            return std::nullopt;
        }
    }
    return static_cast<char>(key);
}

// Applies the key rules to a whole text at once: "1,234" becomes "1.234", while a letter or a
// second separator rejects everything. An empty text is accepted and comes back empty.
std::optional<std::string> numberBoxText(std::string_view text, NumberBox kind) {
    std::string out;
    for (const char c : text) {
        const bool point = c == '.' || c == ',';
        if (point && out.find('.') != std::string::npos) {
            return std::nullopt;
        }
        if (!point && (c < '0' || c > '9')) {
            return std::nullopt;
        }
        out.push_back(point ? '.' : c);
    }
    const std::size_t at = out.find('.');
    // The text is already complete, so three decimals pass and four do not, whereas the key filter
    // stops at three because one more would follow.
    if (kind == NumberBox::Travel && at != std::string::npos && out.size() - at - 1 > 3) {
        return std::nullopt;
    }
    return out;
}

// The checks of "OK" run on a trial copy of the state's values, so that a refused "OK" stores none
// of the inputs; the state holds values only, so the copy is small.
CalcStart startDesignCalculation(SpringDesign& design, const Dictionary& words, const CalcInputs& in) {
    SpringDesign trial = design;
    spring_t& r = trial.paramBlock;
    CalcStart out;
    // Clears forces of an earlier run in the trial copy; after a refusal the design still holds
    // them.
    r.preloadForce = 0;
    r.workingForce = 0;
    r.maxForce = 0;
    setCalcKind(r, CalcKind::Design);
    // Set before the first check, so a refusal also returns the button state for the chosen
    // material.
    out.material = chooseMaterial(trial, CalcWindow::Design, in.materialIndex, in.materialText);
    r.executionType = in.executionType;
    r.springClass = in.springClass;
    r.accuracyGroup = in.accuracyGroup;
    r.parallelCount = in.paceValue;
    if (!readDiameters(words, trial, in, out)) {
        return out;
    }
    const double outer = trial.outerDiameterLimit;
    const double inner = trial.innerDiameterLimit;
    // readDiameters has already made sure that both values are finite and positive, so the
    // division is defined.
    const double ratio = outer / inner;
    if (ratio > 5 || ratio < 1.5) {
        out.message = joinedMessage(words, {"Отношение диаметров не входит в интервал 2,0...5,0.",
                                            "     Измените значение одного из диаметров."});
        out.focus = CalcFocus::OuterDiameter;
        return out;
    }
    if (outer > 300) {
        out.message = joinedMessage(words, {"Значение наружного диаметра превышает", "предельно допустимое"});
        out.focus = CalcFocus::OuterDiameter;
        return out;
    }
    trial.schemeText = in.schemeText;
    r.assemblyScheme = in.schemeIndex;
    setMethod(r, Method::Nati);
    r.inputFlag = 1;
    r.preloadForce = readNumber(in.preloadForceText);
    r.workingForce = readNumber(in.workingForceText);
    r.preloadRatio = readNumber(in.preliminaryRatioText);
    if (!allFinite({r.preloadForce, r.workingForce})) {
        out.message = joinedMessage(words, {"Слишком большое число."});
        out.focus = CalcFocus::WorkingForce;
        return out;
    }
    // Tells an empty box from a typed zero: the first gets a message, the second just the focus
    // below.
    if (blank(in.workingForceText)) {
        out.message = joinedMessage(words, {"Не введено значение рабочей силы сжатия."});
        out.focus = CalcFocus::WorkingForce;
        return out;
    }
    if (!(r.workingForce > 0)) {
        out.focus = CalcFocus::WorkingForce;
        return out;
    }
    // The working deflection lies beyond the preload one, so its force cannot be the smaller.
    if (r.workingForce < r.preloadForce) {
        out.message = joinedMessage(
            words, {"Сила рабочей деформации F2 меньше", "силы предварительной деформации F1."});
        out.focus = CalcFocus::WorkingForce;
        return out;
    }
    r.workingRatio = workingRatioOf(in);
    r.workingTravel = readNumber(in.workingTravelText);
    if (!std::isfinite(r.workingTravel)) {
        out.message = joinedMessage(words, {"Слишком большое число."});
        out.focus = CalcFocus::WorkingTravel;
        return out;
    }
    // The parallel scheme has its travel box disabled, so a zero travel is accepted there.
    if (r.workingTravel == 0 && in.schemeIndex != kParallelScheme) {
        out.message = joinedMessage(words, {"Не введен рабочий ход пружины."});
        out.icon = MessageIcon::Stop;
        out.focus = CalcFocus::WorkingTravel;
        return out;
    }
    // The single point where the inputs reach the design; a new check belongs above it.
    design = std::move(trial);
    out.openResults = true;
    return out;
}

CalcStart startVerification(SpringDesign& design, const Dictionary& words, const CalcInputs& in) {
    SpringDesign trial = design;
    spring_t& r = trial.paramBlock;
    CalcStart out;
    r.preloadForce = 0;
    r.workingForce = 0;
    r.maxForce = 0;
    r.maxTravel = 0;
    // Once the trial is stored, a zero free height keeps mainButtonsEnabled false until a
    // calculation sets a new one.
    r.freeHeight = 0;
    r.thickness = 0;
    setCalcKind(r, CalcKind::Verification);
    out.material = chooseMaterial(trial, CalcWindow::Verify, in.materialIndex, in.materialText);
    r.executionType = in.executionType;
    r.springClass = in.springClass;
    r.accuracyGroup = in.accuracyGroup;
    if (!readDiameters(words, trial, in, out)) {
        return out;
    }
    // With the count box hidden, the stored parallelCount is kept.
    if (in.paceVisible) {
        r.parallelCount = in.paceValue;
    }
    trial.schemeText = in.schemeText;
    r.assemblyScheme = in.schemeIndex;
    r.inputFlag = 1;
    setMethod(r, Method::Gost);
    r.maxTravel = readNumber(in.maxTravelText);
    r.preloadRatio = readNumber(in.preliminaryRatioText);
    r.workingRatio = workingRatioOf(in);
    r.workingTravel = readNumber(in.workingTravelText);
    if (!allFinite({r.maxTravel, r.workingTravel})) {
        out.message = joinedMessage(words, {"Слишком большое число."});
        // If both travels are infinite, the focus goes to the working travel.
        out.focus = std::isfinite(r.workingTravel) ? CalcFocus::MaxTravel : CalcFocus::WorkingTravel;
        return out;
    }
    // Other schemes need both travels above zero; the parallel scheme may omit either. With
    // working travel 1 and maximum travel 0, the focus goes to the maximum travel.
    if (!((r.workingTravel > 0 && r.maxTravel > 0) || in.schemeIndex == kParallelScheme)) {
        out.message = joinedMessage(words, {"Не введено значение рабочего хода пружины",
                                            "    или максимального хода одной пружины!"});
        out.focus = r.workingTravel > 0 ? CalcFocus::MaxTravel : CalcFocus::WorkingTravel;
        return out;
    }
    design = std::move(trial);
    out.openResults = true;
    return out;
}

// A rejected spring puts the method back to Gost. The result depends on the free height alone, not
// on whether the spring was accepted.
bool finishVerificationRun(SpringDesign& design, bool springAccepted) {
    if (!springAccepted) {
        setMethod(design.paramBlock, Method::Gost);
    }
    return mainButtonsEnabled(design);
}

bool mainButtonsEnabled(const SpringDesign& design) {
    return design.paramBlock.freeHeight > 0;
}

// Clears the typed mark, so the next change of the outer diameter rebuilds the inner list.
void outerListChosen(OuterBoxMarks& marks) {
    marks.listOpened = 1;
    marks.typed = 0;
}

void outerKeyTyped(OuterBoxMarks& marks, std::string_view boxText, char32_t key) {
    // A key that the filter swallows sets the mark back to 0, while Backspace counts as typing.
    // `boxText` must be the text before the key takes effect.
    marks.typed = filterNumberKey(boxText, key, NumberBox::Plain).has_value() ? 1 : 0;
}

std::optional<InnerList> innerListAfterOuterChange(const SpringDesign& design, const LoadedData& data,
                                                   const OuterBoxMarks& marks, std::string_view outerText) {
    // While the user is typing, the outer text may be incomplete, so no inner list is built from
    // it.
    if (marks.typed != 0) {
        return std::nullopt;
    }
    return buildInnerList(design, data, outerText, marks.listOpened == 1);
}

} // namespace spr
