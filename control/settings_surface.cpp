#include "control/settings_surface.h"

#include "control/effect_panel.h"
#include "control/extended_page.h"
#include "control/image_page.h"
#include "control/input_page.h"
#include "control/input_status.h"
#include "control/multiscreen_button.h"
#include "control/multiscreen_page.h"
#include "control/optional_video_page.h"
#include "control/output_controls.h"
#include "control/screen_grid.h"
#include "control/scrolling_pages.h"
#include "control/tally_panel.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace brv {

TSettingsSurface::TSettingsSurface(TMultiLvx7340r& facade, const TSwitchingDesk::InputLabels& labels, Dialogs& dialogs,
                                   TSwitchingDesk::TakeStateHook takeState, QWidget* parent)
    : QWidget(parent), facade_(facade), labels_(labels), dialogs_(dialogs) {
    setObjectName(QStringLiteral("SettingsSurfacePages"));
    desk_ = new TSwitchingDesk(facade, labels, std::move(takeState), this);
    inputStatus_ = std::make_unique<TInputStatus>(
        facade, desk_->inputStatusBox(), desk_->inputStatusGrid(),
        std::array{TSwitchingDesk::kInputStatusMainRow, TSwitchingDesk::kInputStatusPreviewRow});
    desk_->hidePreviewPolarity = [status = inputStatus_.get()] { status->hidePreviewPolarity(); };

    pageControl1_ = new TScrollingPages(this);
    pageControl1_->setObjectName(QStringLiteral("PageControl1"));
    outputPage_ = new QWidget;
    outputPage_->setObjectName(QStringLiteral("page_output"));
    tally_ = new TTallyPanel(facade, outputPage_);
    outputControls_ = new TOutputControls(facade, outputPage_);
    auto* output = new QHBoxLayout(outputPage_);
    output->addWidget(outputControls_, 0, Qt::AlignTop);
    output->addWidget(tally_, 0, Qt::AlignTop);
    output->addStretch(1);
    pageControl1_->addTab(outputPage_, QStringLiteral("Output"));
    imageMain_ = new TImagePage(facade, dialogs, ImageChannel::Main);
    pageControl1_->addTab(imageMain_, QStringLiteral("Image Main"));
    imagePreview_ = new TImagePage(facade, dialogs, ImageChannel::Preview);
    pageControl1_->addTab(imagePreview_, QStringLiteral("Image Preview"));
    inputPage_ = new TInputPage(facade, labels, desk_->inputButtons());
    pageControl1_->addTab(inputPage_, QStringLiteral("Input"));
    optionalVideo_ = new TOptionalVideoPage(facade);
    const int optionalTab = pageControl1_->addTab(optionalVideo_, QStringLiteral("Optional video output"));
    pageControl1_->setTabVisible(optionalTab, false);
    optionalVideo_->showTab = [this](bool shown) {
        pageControl1_->setTabVisible(pageControl1_->indexOf(optionalVideo_), shown);
    };
    multiscreen_ = new TMultiscreenPage(facade, labels);
    pageControl1_->addTab(multiscreen_, QStringLiteral("Multiscreen"));
    TValidationSheet* validation = multiscreen_->validationSheet();
    inputPage_->setValidationBoxEnabled = [validation](int input, bool valid) {
        if (QWidget* box = validation->validBox(input)) box->setEnabled(valid);
    };
    showSoftEdgePages();

    // The desk and the page tabs stay in view; a page scrolls inside when
    // the window is too short for it (a laptop screen), every page added
    // later included. Height beyond what both need goes a third to the desk,
    // whose input cells and CUT and TAKE grow with it, the rest to the pages.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(desk_, 1);
    layout->addWidget(pageControl1_, 2);
}

TSettingsSurface::~TSettingsSurface() = default;

void TSettingsSurface::connectTo(const PageWiring& wiring) {
    desk_->connectTo(wiring);
    tally_->connectTo(wiring);
    inputPage_->connectTo(wiring);
    inputStatus_->connectTo(wiring);
    outputControls_->connectTo(wiring);
    optionalVideo_->connectTo(wiring);
    imageMain_->connectTo(wiring);
    imagePreview_->connectTo(wiring);
    multiscreen_->connectTo(wiring);
    wiring.onFacadeChange(Reg::OPT, [this](Tlvx7340r*, int) { showSoftEdgePages(); });
    // The desk and the input page register their own names.
    if (wiring.onInputLabels) wiring.onInputLabels([this] { applyPageLabels(); });
}

void TSettingsSurface::applyPageLabels() {
    multiscreen_->validationSheet()->applyInputLabels();
    if (extended_) extended_->grid()->update();
}

void TSettingsSurface::addWallPages(TUnitRoster roster) {
    roster_ = std::move(roster);
    extended_ = new TExtendedPage(facade_, roster_, labels_, dialogs_);
    pageControl1_->addTab(extended_, QStringLiteral("Extended"));
    desk_->repaintScreenGrid = [this] { extended_->grid()->update(); };
    multiscreenButton_ = new TMultiScreenButton(roster_, dialogs_, this);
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
