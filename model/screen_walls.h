#pragma once

#include <array>
#include <cstdint>

namespace brv {

// The places of up to sixteen screens, side by side in one row, and the walls
// they form. A screen's code is (wall width - 1) * 16 + its index in the wall
// (from 0); code 0 is a screen on its own. Each wall also has a group number,
// 1 to the number of walls, in the order the walls were made; 0 is no wall.
// Positions count from 1 as the operator sees the columns.
class TScreenWalls {
public:
    static constexpr int kPositions = 16;

    static int codeOf(int width, int index) { return (width - 1) * 16 + index; }

    // Forgets every wall; `count` positions are in use (the rest stay 0).
    void reset(int count);
    int count() const { return count_; }

    std::int64_t code(int p) const { return inRange(p) ? at(p).code : 0; }
    int group(int p) const { return inRange(p) ? at(p).group : 0; }
    void setCode(int p, std::int64_t code);
    // The number the next wall gets.
    int nextGroup() const { return nextGroup_; }

    // Gives every run of codes that forms a whole wall a group, from the left;
    // any other code is reset to 0. Codes come from the units: any value.
    void deriveWalls();
    // Makes positions l to r one wall, after taking apart the walls any of
    // them was in. A range wider than maxWidth only takes the walls apart and
    // leaves the positions single.
    void merge(int l, int r, int maxWidth = kPositions);
    // Takes apart the walls of positions l to r.
    void split(int l, int r);
    // Every position of wall g becomes single; the walls made after it move
    // down one number.
    void removeWall(int g);

    // The first and last positions of p's wall (p itself when single).
    int wallStart(int p) const;
    int wallEnd(int p) const;

private:
    struct Place {
        std::int64_t code = 0;
        int group = 0;
    };
    std::array<Place, kPositions + 1> places_{}; // index 0 unused
    int count_ = 0;
    int nextGroup_ = 1;

    bool inRange(int p) const { return p >= 1 && p <= kPositions && p <= count_; }
    Place& at(int p) { return places_[static_cast<std::size_t>(p)]; }
    const Place& at(int p) const { return places_[static_cast<std::size_t>(p)]; }
    // Whether positions p.. hold the codes of a whole wall of that width.
    bool wallAt(int p, std::int64_t width) const;
};

} // namespace brv
