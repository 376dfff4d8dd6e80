#pragma once

#include "control/page_wiring.h"

#include <QString>

#include <array>
#include <cstdint>

class QAction;
class QActionGroup;
class QMenu;

namespace brv {

class TMultiLvx7340r;

// The "&Front panel locking" submenu: five lock/unlock pairs, one per lock
// bit of the units' `lockings`, and "All &lock" / "&All unlock". A click
// writes the first selected unit's lockings with its bits set or cleared;
// the check marks follow the units' LOCK reports only, with "?" captions and
// no check while the selected units disagree.
class TFrontPanelLocking {
public:
    static constexpr int kPairs = 6; // five bits, then all of them
    static constexpr std::uint32_t kAllBits = 31;

    explicit TFrontPanelLocking(TMultiLvx7340r& facade);

    // Adds the submenu to menu.
    QMenu* addMenu(QMenu* menu);
    void connectTo(const PageWiring& wiring);

    // The lock (true) or unlock item of pair p (0 to 5, 5 the "All" pair).
    QAction* item(int pair, bool lock) const;

    void MultiLvxLOCKchange(Tlvx7340r* sender, int unit);

private:
    struct Pair {
        QAction* lock = nullptr;
        QAction* unlock = nullptr;
        QActionGroup* group = nullptr;
    };
    TMultiLvx7340r& facade_;
    QMenu* menu_ = nullptr;
    std::array<Pair, kPairs> pairs_{};

    void check(int pair, bool lock);
};

} // namespace brv
