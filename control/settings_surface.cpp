#include "control/settings_surface.h"

#include "control/effect_panel.h"
#include "control/extended_page.h"
#include "control/multiscreen_button.h"
#include "control/multiscreen_page.h"
#include "control/screen_grid.h"
#include "control/tally_panel.h"

#include <QHBoxLayout>
#include <QToolButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace brv {

TSettingsSurface::TSettingsSurface(TMultiLvx7340r& facade, const TSwitchingDesk::InputLabels& labels,
                                   TSwitchingDesk::TakeStateHook takeState, QWidget* parent)
    : QWidget(parent), facade_(facade), labels_(labels) {
    setObjectName(QStringLiteral("SettingsSurfacePages"));
    desk_ = new TSwitchingDesk(facade, labels, std::move(takeState), this);

    pageControl1_ = new QTabWidget(this);
    pageControl1_->setObjectName(QStringLiteral("PageControl1"));
    outputPage_ = new QWidget;
    outputPage_->setObjectName(QStringLiteral("page_output"));
    tally_ = new TTallyPanel(facade, outputPage_);
    auto* output = new QHBoxLayout(outputPage_);
    output->addWidget(tally_, 0, Qt::AlignTop);
    output->addStretch(1);
    pageControl1_->addTab(outputPage_, QStringLiteral("Output"));
    multiscreen_ = new TMultiscreenPage(facade, labels);
    pageControl1_->addTab(multiscreen_, QStringLiteral("Multiscreen"));
    showSoftEdgePages();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(desk_);
    layout->addWidget(pageControl1_, 1);
}

void TSettingsSurface::connectTo(const PageWiring& wiring) {
    desk_->connectTo(wiring);
    tally_->connectTo(wiring);
    multiscreen_->connectTo(wiring);
    wiring.onFacadeChange(Reg::OPT, [this](Tlvx7340r*, int) { showSoftEdgePages(); });
}

void TSettingsSurface::addWallPages(TUnitRoster roster, Dialogs& dialogs) {
    roster_ = std::move(roster);
    extended_ = new TExtendedPage(facade_, roster_, labels_, dialogs);
    pageControl1_->addTab(extended_, QStringLiteral("Extended"));
    desk_->repaintScreenGrid = [this] { extended_->grid()->update(); };
    multiscreenButton_ = new TMultiScreenButton(roster_, dialogs, this);
    showSoftEdgePages();
}

void TSettingsSurface::attachEffectPanel(TEffectPanel& panel) {
    if (!extended_) return;
    QAbstractButton* key = panel.extendedKey();
    extended_->extendedKeyDown = [key] { return key->isChecked(); };
    panel.OnExtendedClick = [this] { extended_->SpeedButton_extendedClick(); };
    panel.extendedEffectOf = [this](int unit) { return &extended_->unitEffect(unit); };
}

void TSettingsSurface::showSoftEdgePages() {
    const bool softEdge = TMultiscreenPage::softEdgeOption(facade_);
    pageControl1_->setTabVisible(pageControl1_->indexOf(multiscreen_), softEdge);
    if (multiscreenButton_) multiscreenButton_->setVisible(softEdge);
}

void TSettingsSurface::selectionChanged() {
    showSoftEdgePages();
    if (extended_) extended_->rebuild();
}

} // namespace brv
