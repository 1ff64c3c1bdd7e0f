// The outer-diameter box's bookkeeping: whether the inner list follows what the box holds.
#include "rules/calc_window_rules.h"

#include <gtest/gtest.h>

namespace {

using namespace spr;

TEST(OuterBox, ATypedCharacterStopsTheInnerListUntilTheListIsOpenedAgain) {
    SpringDesign d;
    d.referenceTable.set(0, 0, "№");
    d.referenceTable.set(0, 1, "1");
    d.referenceTable.set(static_cast<int>(TableColumn::outer), 1, "40");
    d.referenceTable.set(static_cast<int>(TableColumn::inner), 1, "20,4");
    countTableRows(d);
    OuterBoxMarks marks;
    ASSERT_TRUE(innerListAfterOuterChange(d, marks, "40"));
    EXPECT_TRUE(innerListAfterOuterChange(d, marks, "40")->items.empty())
        << "nothing chosen from the list yet";

    outerListChosen(marks);
    EXPECT_EQ(innerListAfterOuterChange(d, marks, "40")->text, "20.4");

    outerKeyTyped(marks, "4", U'x'); // refused by the box: still following
    EXPECT_TRUE(innerListAfterOuterChange(d, marks, "4"));
    outerKeyTyped(marks, "4", U'0');
    EXPECT_FALSE(innerListAfterOuterChange(d, marks, "40"));

    outerListChosen(marks);
    EXPECT_EQ(innerListAfterOuterChange(d, marks, "40")->text, "20.4");
}

} // namespace
