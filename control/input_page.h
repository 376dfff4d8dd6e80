#pragma once

#include "control/page_wiring.h"
#include "control/switching_desk.h"

#include <QWidget>

#include <array>
#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QRadioButton;
class QTabWidget;
class QToolButton;

namespace brv {

class TMultiLvx7340r;
class Tlvx7340r;

// The "Input" page: per-input configuration of the selected units on three
// sheets ("RGB/YUV", "Composite/S. Video", "  SDI"), the input sharing
// combo, and which inputs may be selected. Every per-input write addresses
// its input first (paramChan := n), then writes the parameter.
//
// The page keeps inputUsed, the first selected unit's "used" flag of every
// input, and from it and the unit's input sharing decides which inputs are
// valid: an input that is not valid has its select button disabled, and the
// multi-screen page's "Validation" check box through setValidationBoxEnabled.
class TInputPage final : public QWidget {
    Q_OBJECT

public:
    static constexpr int kInputs = kInputCount;
    using SelectButtons = std::array<QToolButton*, kInputs>;

    TInputPage(TMultiLvx7340r& facade, const TSwitchingDesk::InputLabels& labels, const SelectButtons& selectButtons,
               QWidget* parent = nullptr);

    void connectTo(const PageWiring& wiring);

    // Called for every input whose validity is evaluated, after the select
    // button has followed it: the multi-screen "Validation" box of that
    // input is enabled when valid.
    std::function<void(int input, bool valid)> setValidationBoxEnabled;

    // Whether input n may be selected now, and the used flag it comes from.
    bool inputValid(int input) const;
    bool inputUsed(int input) const;

    // Controls; null for an input that has no such control.
    QTabWidget* sheets() const { return sheets_; }
    QLabel* nameLabel(int input) const;
    QCheckBox* usedBox(int input) const;
    QComboBox* signalType(int input) const; // inputs 1 to 8
    QRadioButton* hiZ(int input) const;     // inputs 1 to 8
    QRadioButton* ohms75(int input) const;  // inputs 1 to 8
    QComboBox* standard(int input) const;   // inputs 9 to 20
    QComboBox* cvSvMode() const { return cv_sv_mode_; }
    QLabel* cvSvModeLabel() const { return cv_sv_label_; }

    // The input names from the labels, after the operator renamed an input.
    void applyInputLabels();

    // Facade change handlers.
    void MultiLvxPENAchange(Tlvx7340r* sender, int unit);
    void MultiLvxPLOADchange(Tlvx7340r* sender, int unit);
    void MultiLvxPRGBIchange(Tlvx7340r* sender, int unit);
    void MultiLvxPISTDchange(Tlvx7340r* sender, int unit);
    void MultiLvxPCHANchange(Tlvx7340r* sender, int unit);
    void MultiLvxISHARchange(Tlvx7340r* sender, int unit);

private:
    struct Row {
        QLabel* name = nullptr;
        QCheckBox* used = nullptr;
        QComboBox* combo = nullptr; // signal type (RGB/YUV) or standard (composite, S-Video)
        QRadioButton* hiZ = nullptr;
        QRadioButton* ohms75 = nullptr;
    };

    TMultiLvx7340r& facade_;
    const TSwitchingDesk::InputLabels& labels_;
    const SelectButtons& selectButtons_;
    std::array<Row, kInputs> rows_{};
    std::array<bool, kInputs> inputUsed_{};
    QTabWidget* sheets_ = nullptr;
    QComboBox* cv_sv_mode_ = nullptr;
    QLabel* cv_sv_label_ = nullptr;

    const Row* rowAt(int input) const;
    // The input a per-input report of this unit is about, or -1 when it
    // names none of the page's inputs (0 addresses them all).
    static int reportedInput(const Tlvx7340r* sender, int first, int last);
    bool agreeOnInput(Reg r, int input) const;
    bool isFirstUnit(int unit) const;
    void applyValidity(int input);
    void writeParameter(int input, Reg r, std::uint32_t value);
};

} // namespace brv
