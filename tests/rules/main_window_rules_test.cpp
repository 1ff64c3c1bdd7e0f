// The main window's summary, the edited record's restoration and the results window's acceptance.
#include "core/loaded_data.h"
#include "core/record_kinds.h"
#include "rules/main_window_rules.h"
#include "rules/results_window_rules.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

using namespace spr;

// The travel and count shown depend on the scheme counts. A non-zero seriesCount multiplies the
// single travel, 3 · 0.9 = 2.70, and is itself the count shown. With seriesCount 0 the travel
// stays 0.90 and parallelCount is shown, a 0 there appearing as 1.
TEST(MainSummary, PackageTravelAndCountFollowTheScheme) {
    struct Case {
        const char* name;
        std::int32_t series;
        std::int32_t parallel;
        const char* travel;
        const char* count;
    };
    const Case cases[] = {
        {"three stacked travel three times", 3, 0, "2.70", "3"},
        {"side by side travel as one", 0, 4, "0.90", "4"},
        {"side by side without a count shows one", 0, 0, "0.90", "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SpringDesign d;
        d.paramBlock.maxTravel = 0.9;
        d.paramBlock.seriesCount = c.series;
        d.paramBlock.parallelCount = c.parallel;
        const MainSummary s = mainSummary(d, Dictionary{});
        EXPECT_EQ(s.travel, c.travel);
        EXPECT_EQ(s.count, c.count);
        // Showing changes nothing; settling makes the record hold what was shown.
        EXPECT_EQ(d.paramBlock.parallelCount, c.parallel);
        // Settling has to follow the check above: it turns the stored 0 of the third case into the
        // 1 that mainSummary only displayed.
        settlePackageCount(d.paramBlock);
        EXPECT_EQ(std::to_string(c.series != 0 ? d.paramBlock.seriesCount : d.paramBlock.parallelCount),
                  c.count);
    }
}

TEST(EditedRecord, WinsOverTheStateFileWithItsConeAngleAndSchemeText) {
    SpringDesign d;
    LoadedData data;
    d.schemeText = "из файла состояния";
    d.coneAngle = 1.0;
    spring_t edited{};
    edited.outerDiameter = 40;
    edited.innerDiameter = 20;
    edited.maxTravel = 1;
    edited.assemblyScheme = recordValue(AssemblyScheme::Parallel);
    restoreEditedRecord(d, Dictionary{}, edited);
    EXPECT_EQ(d.paramBlock.outerDiameter, 40);
    // The angle is rebuilt from the record as the arctangent of travel over half the ring's width,
    // 1 / ((40 − 20) / 2) = 0.1, replacing the 1.0 set above.
    EXPECT_DOUBLE_EQ(d.coneAngle, std::atan(0.1));
    EXPECT_EQ(d.schemeText, "параллельная");

    // A ring of no width has no cone; a scheme no window writes keeps the text it had.
    edited.innerDiameter = 40;
    edited.assemblyScheme = 7;
    // The text kept here is the one the first restoration wrote, so the two calls depend on their
    // order.
    restoreEditedRecord(d, data.dictionary, edited);
    EXPECT_EQ(d.coneAngle, 0.0);
    EXPECT_EQ(d.schemeText, "параллельная");
}

TEST(Acceptance, OnlyASavedYesAccepts) {
    struct Case {
        const char* name;
        std::int16_t answer;
        bool saves;
        bool saveAsked;
        bool accepted;
        EntryMode entryAfter;
    };
    const Case cases[] = {
        {"no is stored, nothing saved", 7, true, false, false, EntryMode::New},
        {"yes saved and accepted", 6, true, true, true, EntryMode::Edit},
        {"yes but the file cannot be written", 6, false, true, false, EntryMode::New},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SpringDesign d;
        d.entryMode = EntryMode::New;
        bool asked = false;
        // The callback stands in for the file write and runs only for a yes. Edit is stored after
        // it returns without an error, so a failed write leaves the mode at New.
        const Acceptance a = answerAcceptanceQuestion(d, c.answer, [&](const SpringDesign& saved) {
            asked = true;
            EXPECT_EQ(saved.entryMode, EntryMode::New) << "the state is saved before the answer is stored";
            return c.saves ? FileResult{} : FileResult{"file 'spr_tlv.tas': disk full"};
        });
        EXPECT_EQ(asked, c.saveAsked);
        EXPECT_EQ(a.accepted, c.accepted);
        // In the "no" case saves is true although no write is tried; there it just means that no
        // error text is expected.
        EXPECT_EQ(a.error.empty(), c.saves);
        EXPECT_EQ(d.entryMode, c.entryAfter);
    }
}

} // namespace
