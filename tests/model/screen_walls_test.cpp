// Walls of screens: which codes form a wall, and how merging and splitting
// renumber the walls.
#include "model/screen_walls.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace brv {
namespace {

// Positions count from 1 while the vector counts from 0. reset() must come first, because
// setCode() ignores a position beyond the count. The walls are not derived here; a test calls
// deriveWalls() itself.
TScreenWalls wallsOf(const std::vector<std::int64_t>& codes) {
    TScreenWalls w;
    w.reset(static_cast<int>(codes.size()));
    for (std::size_t p = 0; p < codes.size(); ++p) w.setCode(static_cast<int>(p + 1), codes[p]);
    return w;
}

std::vector<std::int64_t> codesOf(const TScreenWalls& w) {
    std::vector<std::int64_t> codes;
    for (int p = 1; p <= w.count(); ++p) codes.push_back(w.code(p));
    return codes;
}

// Group 0 means a single screen; walls are numbered from 1 in order of position.
std::vector<int> groupsOf(const TScreenWalls& w) {
    std::vector<int> groups;
    for (int p = 1; p <= w.count(); ++p) groups.push_back(w.group(p));
    return groups;
}

// A code holds 16 * (width - 1) plus the screen's place in the wall, counted from 0. So 16, 17 is
// a wall of two and 32, 33, 34 a wall of three. Unless the full run stands in order, its codes
// become 0.
TEST(ScreenWalls, OnlyWholeWallsSurviveTheDerivation) {
    struct Case {
        const char* name;
        std::vector<std::int64_t> codes;
        std::vector<std::int64_t> kept;
        std::vector<int> groups;
    };
    // In {33, 16, 17} the 33 is a second screen without a first, so it is cleared and the search
    // goes on with the next screen, where 16, 17 becomes wall 1.
    const Case cases[] = {
        {"two walls", {0, 16, 17, 32, 33, 34}, {0, 16, 17, 32, 33, 34}, {0, 1, 1, 2, 2, 2}},
        {"swapped", {17, 16}, {0, 0}, {0, 0}},
        {"cut short by the last screen", {32, 33}, {0, 0}, {0, 0}},
        {"a middle code of another width", {32, 17, 34}, {0, 0, 0}, {0, 0, 0}},
        {"a wall after a broken one", {33, 16, 17}, {0, 16, 17}, {0, 1, 1}},
        {"negative and huge", {-16, 4294967295LL, 16}, {0, 0, 0}, {0, 0, 0}},
        {"width sixteen",
         {240, 241, 242, 243, 244, 245, 246, 247, 248, 249, 250, 251, 252, 253, 254, 255},
         {240, 241, 242, 243, 244, 245, 246, 247, 248, 249, 250, 251, 252, 253, 254, 255},
         std::vector<int>(16, 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TScreenWalls w = wallsOf(c.codes);
        w.deriveWalls();
        EXPECT_EQ(codesOf(w), c.kept);
        EXPECT_EQ(groupsOf(w), c.groups);
    }
}

TEST(ScreenWalls, MergingAndSplittingRenumberTheWalls) {
    TScreenWalls w = wallsOf({0, 0, 0, 0, 0, 0});
    w.deriveWalls();
    // Three screens give the base 16 * 2 = 32, hence 32, 33, 34 at positions 2 to 4.
    w.merge(2, 4);
    EXPECT_EQ(codesOf(w), (std::vector<std::int64_t>{0, 32, 33, 34, 0, 0}));
    EXPECT_EQ(groupsOf(w), (std::vector<int>{0, 1, 1, 1, 0, 0}));
    w.merge(5, 6);
    EXPECT_EQ(groupsOf(w), (std::vector<int>{0, 1, 1, 1, 2, 2}));
    EXPECT_EQ(w.nextGroup(), 3);

    // Merging over parts of two walls takes both apart first.
    w.merge(4, 5);
    // Screens 2, 3 and 6 lost their walls and are single again, and the new pair takes number 1,
    // so the next free number falls from 3 to 2.
    EXPECT_EQ(codesOf(w), (std::vector<std::int64_t>{0, 0, 0, 16, 17, 0}));
    EXPECT_EQ(groupsOf(w), (std::vector<int>{0, 0, 0, 1, 1, 0}));
    EXPECT_EQ(w.nextGroup(), 2);

    w.merge(1, 2);
    w.split(5, 5); // one screen of the first wall: all of it
    EXPECT_EQ(codesOf(w), (std::vector<std::int64_t>{16, 17, 0, 0, 0, 0}));
    EXPECT_EQ(groupsOf(w), (std::vector<int>{1, 1, 0, 0, 0, 0}));
    EXPECT_EQ(w.wallStart(2), 1);
    EXPECT_EQ(w.wallEnd(1), 2);
    // A single screen is its own start and end.
    EXPECT_EQ(w.wallEnd(3), 3);
}

TEST(ScreenWalls, ARangeWiderThanAllowedIsLeftSingle) {
    TScreenWalls w = wallsOf({16, 17, 0, 0, 0});
    w.deriveWalls();
    // Four screens exceed the limit of 3. The range is not merged, yet the wall already standing
    // on screens 1 and 2 is taken apart.
    w.merge(1, 4, 3);
    EXPECT_EQ(codesOf(w), (std::vector<std::int64_t>{0, 0, 0, 0, 0}));
    EXPECT_EQ(groupsOf(w), (std::vector<int>{0, 0, 0, 0, 0}));
    EXPECT_EQ(w.nextGroup(), 1);
    // Exactly three screens are still within the limit.
    w.merge(2, 4, 3);
    EXPECT_EQ(codesOf(w), (std::vector<std::int64_t>{0, 32, 33, 34, 0}));
}

TEST(ScreenWalls, PositionsOutsideTheCountAreIgnored) {
    TScreenWalls w = wallsOf({0, 0});
    w.setCode(3, 16);
    w.merge(2, 9);
    w.split(-3, 40);
    w.removeWall(7);
    EXPECT_EQ(codesOf(w), (std::vector<std::int64_t>{0, 0}));
    // Reading outside the count gives 0, the same answer as for a single screen.
    EXPECT_EQ(w.code(0), 0);
    EXPECT_EQ(w.group(17), 0);
}

} // namespace
} // namespace brv
