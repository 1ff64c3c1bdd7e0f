// The outer-diameter box's bookkeeping: whether the inner list follows what the box holds.
#include "rules/calc_window_rules.h"

#include <gtest/gtest.h>

namespace {

using namespace spr;

// The inner list follows the outer box while its value comes from the list. An accepted typed
// character ends that, and the function then returns no list at all; choosing from the list again
// restores it. The marks carry this state from call to call.
TEST(OuterBox, ATypedCharacterStopsTheInnerListUntilTheListIsOpenedAgain) {
    SpringDesign d;
    LoadedData data;
    data.referenceTable.set(0, 0, "№");
    data.referenceTable.set(0, 1, "1");
    data.referenceTable.set(static_cast<int>(TableColumn::outer), 1, "40");
    data.referenceTable.set(static_cast<int>(TableColumn::inner), 1, "20,4");
    countTableRows(d, data);
    OuterBoxMarks marks;
    // A returned but empty list means "follow, with nothing to offer", which differs from no
    // result, so presence is asserted before the dereference below.
    ASSERT_TRUE(innerListAfterOuterChange(d, data, marks, "40"));
    EXPECT_TRUE(innerListAfterOuterChange(d, data, marks, "40")->items.empty())
        << "nothing chosen from the list yet";

    outerListChosen(marks);
    EXPECT_EQ(innerListAfterOuterChange(d, data, marks, "40")->text, "20.4");

    outerKeyTyped(marks, "4", U'x'); // refused by the box: still following
    EXPECT_TRUE(innerListAfterOuterChange(d, data, marks, "4"));
    outerKeyTyped(marks, "4", U'0');
    EXPECT_FALSE(innerListAfterOuterChange(d, data, marks, "40"));

    outerListChosen(marks);
    EXPECT_EQ(innerListAfterOuterChange(d, data, marks, "40")->text, "20.4");
}

} // namespace
