#include "app/demo_modes.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>

namespace brv {

TDemoModes::TDemoModes(TMultiLvx7340r& facade, TEffectPanel& panel, EventLoop& loop, std::function<void()> take,
                       QWidget* labelParent, TPipDemo::RandomSource random)
    : pip(facade, loop, std::move(random)), soft(facade, panel, pip, loop, std::move(take), labelParent) {
    // Each entry is drawn as a radio item whose mark shows that its
    // demonstration is on: a group of its own that may be left empty, so
    // that both can be on at once.
    for (QAction* entry : {soft.entry(), pip.PIPrandom()}) {
        auto* group = new QActionGroup(entry);
        group->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
        group->addAction(entry);
    }
    QAction* pipEntry = pip.PIPrandom();
    QObject::connect(soft.entry(), &QAction::toggled, pipEntry, [pipEntry](bool on) { pipEntry->setVisible(on); });
}

QMenu* TDemoModes::addModeDemoMenu(QMenu* menu) {
    QMenu* demo = menu->addMenu(QStringLiteral("&Mode demo"));
    demo->setObjectName(QStringLiteral("Modedemo1"));
    demo->addAction(soft.entry());
    demo->addAction(pip.PIPrandom());
    return demo;
}

} // namespace brv
