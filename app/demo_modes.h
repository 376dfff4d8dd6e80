#pragma once

#include "app/pip_demo.h"
#include "app/soft_demo.h"

#include <functional>

class QMenu;

namespace brv {

// The two demonstration modes of the window and their "&Mode demo" menu.
// The PIP demonstration moves the picture of a PIP effect, so its entry is
// offered only while the soft demonstration (whose key 3 is a PIP) is on.
class TDemoModes {
public:
    TDemoModes(TMultiLvx7340r& facade, TEffectPanel& panel, EventLoop& loop, std::function<void()> take,
               QWidget* labelParent, TPipDemo::RandomSource random = {});

    void connectTo(const PageWiring& wiring) { soft.connectTo(wiring); }
    // Adds the "&Mode demo" submenu with both entries to menu.
    QMenu* addModeDemoMenu(QMenu* menu);

    TPipDemo pip;
    TSoftDemo soft;
};

} // namespace brv
