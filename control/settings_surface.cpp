#include "control/settings_surface.h"

#include "control/tally_panel.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>

namespace brv {

TSettingsSurface::TSettingsSurface(TMultiLvx7340r& facade, const TSwitchingDesk::InputLabels& labels,
                                   TSwitchingDesk::TakeStateHook takeState, QWidget* parent)
    : QWidget(parent) {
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

    // The desk stays in view; the pages under it scroll when the window is
    // too short for the tallest of them (a laptop screen), every page added
    // later included.
    pagesScroll_ = new QScrollArea(this);
    pagesScroll_->setObjectName(QStringLiteral("PageControl1Scroll"));
    pagesScroll_->setFrameShape(QFrame::NoFrame);
    pagesScroll_->setWidgetResizable(true);
    pagesScroll_->setWidget(pageControl1_);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(desk_);
    layout->addWidget(pagesScroll_, 1);
}

void TSettingsSurface::connectTo(const PageWiring& wiring) {
    desk_->connectTo(wiring);
    tally_->connectTo(wiring);
}

} // namespace brv
