#pragma once

#include "control/page_wiring.h"
#include "control/switching_desk.h"
#include "control/unit_roster.h"

#include <QWidget>

#include <memory>

class QTabWidget;
class QVBoxLayout;

namespace brv {

class Dialogs;
class TEffectPanel;
class TExtendedPage;
class TImagePage;
class TInputPage;
class TInputStatus;
class TMultiLvx7340r;
class TMultiScreenButton;
class TMultiscreenPage;
class TOptionalVideoPage;
class TOutputControls;
class TTallyPanel;

// The live surface of the "&Settings" tab: the switching desk above the
// page control PageControl1 of the adjustment pages, which scrolls when the
// window is short. Each page is its own
// class; this one only places them and registers them with the window.
class TSettingsSurface final : public QWidget {
    Q_OBJECT

public:
    TSettingsSurface(TMultiLvx7340r& facade, const TSwitchingDesk::InputLabels& labels, Dialogs& dialogs,
                     TSwitchingDesk::TakeStateHook takeState = {}, QWidget* parent = nullptr);
    ~TSettingsSurface() override;

    void connectTo(const PageWiring& wiring);

    TSwitchingDesk* desk() const { return desk_; }
    TTallyPanel* tallyPanel() const { return tally_; }
    QTabWidget* pageControl1() const { return pageControl1_; }
    // The scroll area around PageControl1.
    // The "Output" page; its layout takes the output controls beside the
    // tally panel.
    QWidget* outputPage() const { return outputPage_; }
    TInputPage* inputPage() const { return inputPage_; }
    TImagePage* imageMainPage() const { return imageMain_; }
    TImagePage* imagePreviewPage() const { return imagePreview_; }
    TInputStatus* inputStatus() const { return inputStatus_.get(); }
    TOutputControls* outputControls() const { return outputControls_; }
    TOptionalVideoPage* optionalVideoPage() const { return optionalVideo_; }

    TMultiscreenPage* multiscreenPage() const { return multiscreen_; }

    // The wall pages, which also need the units beyond the selection: the
    // "Extended" page and the "Multi-screens" button (which the window
    // places beside the unit boxes).
    void addWallPages(TUnitRoster roster);
    TExtendedPage* extendedPage() const { return extended_; }
    TMultiScreenButton* multiscreenButton() const { return multiscreenButton_; }
    // The Extended key of the effect panel loads the extended page's effects.
    void attachEffectPanel(TEffectPanel& panel);

    // Shows the "Multiscreen" page and the "Multi-screens" button only while
    // the selected units have the soft-edge option; runs on every options
    // report and selection change.
    void showSoftEdgePages();
    // After the operator changed the selection.
    void selectionChanged();

private:
    // The input names of the wall pages (the desk and the input page
    // register their own).
    void applyPageLabels();

    TMultiLvx7340r& facade_;
    const TSwitchingDesk::InputLabels& labels_;
    Dialogs& dialogs_;
    TSwitchingDesk* desk_;
    TTallyPanel* tally_;
    QTabWidget* pageControl1_;
    QWidget* outputPage_;
    TInputPage* inputPage_;
    TImagePage* imageMain_;
    TImagePage* imagePreview_;
    std::unique_ptr<TInputStatus> inputStatus_;
    TOutputControls* outputControls_;
    TOptionalVideoPage* optionalVideo_;
    TMultiscreenPage* multiscreen_;
    TUnitRoster roster_;
    TExtendedPage* extended_ = nullptr;
    TMultiScreenButton* multiscreenButton_ = nullptr;
};

} // namespace brv
