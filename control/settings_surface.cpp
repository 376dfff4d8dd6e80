#include "control/settings_surface.h"

#include "control/multiscreen_page.h"
#include "control/tally_panel.h"

#include <QHBoxLayout>
#include <QTabWidget>
#include <QVBoxLayout>

namespace brv {

TSettingsSurface::TSettingsSurface(TMultiLvx7340r& facade, const TSwitchingDesk::InputLabels& labels,
                                   TSwitchingDesk::TakeStateHook takeState, QWidget* parent)
    : QWidget(parent), facade_(facade) {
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

void TSettingsSurface::showSoftEdgePages() {
    pageControl1_->setTabVisible(pageControl1_->indexOf(multiscreen_), TMultiscreenPage::softEdgeOption(facade_));
}

} // namespace brv
