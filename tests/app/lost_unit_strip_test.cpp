// The lost-unit alarm in the menu bar's corner: one height whatever it
// lists, and no more entries than the corner holds.
#include "app/lost_unit_strip.h"

#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

namespace brv {
namespace {

TEST(LostUnitStrip, KeepsItsHeightAndCountsWhatDoesNotFit) {
    TLostUnitStrip strip;
    strip.show();
    const int height = strip.sizeHint().height();
    struct Step {
        int unit;
        bool lost;        // false: back
        const char* more; // empty: no count shown
    } steps[] = {
        {1, true, ""}, {2, true, ""}, {3, true, ""}, {4, true, "+1 more"}, {5, true, "+2 more"}, {2, false, "+2 more"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.unit);
        if (s.lost) strip.lost(s.unit, QStringLiteral("LVX0%1").arg(s.unit), QStringLiteral("COM%1").arg(s.unit + 4));
        else strip.back(s.unit);
        EXPECT_EQ(strip.sizeHint().height(), height);
        EXPECT_EQ(strip.moreLabel()->isVisibleTo(&strip), *s.more != '\0');
        if (*s.more) {
            EXPECT_EQ(strip.moreLabel()->text(), s.more);
        }
    }
    // The first three by unit number show; the others are in the count's tool tip.
    EXPECT_TRUE(strip.selectAgainButton(2)->isVisibleTo(&strip));
    EXPECT_EQ(strip.moreLabel()->toolTip(), QString::fromUtf8("LVX04 lost \u2014 COM8\nLVX05 lost \u2014 COM9"));
    strip.forget(1);
    EXPECT_EQ(strip.moreLabel()->text(), "+1 more");
    EXPECT_EQ(strip.moreLabel()->toolTip(), QString::fromUtf8("LVX05 lost \u2014 COM9"));
    EXPECT_EQ(strip.sizeHint().height(), height);
}

} // namespace
} // namespace brv
