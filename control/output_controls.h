#pragma once

#include "control/output_items.h"
#include "control/page_wiring.h"
#include "control/register_choice.h"

#include <QWidget>

#include <array>
#include <memory>
#include <vector>

class QComboBox;
class QGroupBox;
class QLabel;
class QScrollBar;

namespace brv {

class TMultiLvx7340r;
class Tlvx7340r;

// The output scaler and reference controls of the "Output" page and the
// "Output Status:" box: output format (one combo for the internal rate,
// another while the output follows an input), output rate reference, output
// sync, screen type, test patterns and RGB output levels.
class TOutputControls final : public QWidget {
    Q_OBJECT

public:
    explicit TOutputControls(TMultiLvx7340r& facade, QWidget* parent = nullptr);
    ~TOutputControls() override;

    void connectTo(const PageWiring& wiring);

    // Controls.
    QLabel* outputFormatLabel() const { return outputFormatLabel_; }
    QComboBox* internalFormats() const { return internal_; }
    QComboBox* followFormats() const { return follow_; }
    QComboBox* outputRate() const { return reference_; }
    QLabel* formatStatus() const { return formatStatus_; }
    QLabel* referenceStatus() const { return referenceStatus_; }
    QLabel* frequencyStatus() const { return frequencyStatus_; }
    QLabel* referenceFamily() const { return referenceFamily_; }
    QScrollBar* levelBar(Reg r) const;
    QLabel* levelLabel(Reg r) const;
    QGroupBox* choiceBox(Reg r) const;

    // Operator actions.
    void output_format_interneChange(int item);
    void output_format_followChange(int item);
    void reference_trame_voulueChange(int item);

    // Facade change handlers.
    void MultiLvxOFMTchange(Tlvx7340r* sender, int unit);
    void MultiLvxSCHACTchange(Tlvx7340r* sender, int unit);
    void MultiLvxSCHREQchange(Tlvx7340r* sender, int unit);
    void MultiLvxSCHFAMchange(Tlvx7340r* sender, int unit);
    void MultiLvxSCHFRQchange(Tlvx7340r* sender, int unit);

private:
    struct Level {
        const TLevelBarSpec* rowSpec;
        QScrollBar* bar;
        QLabel* label;
    };

    TMultiLvx7340r& facade_;
    QLabel* outputFormatLabel_ = nullptr;
    QComboBox* internal_ = nullptr;
    QComboBox* follow_ = nullptr;
    QComboBox* reference_ = nullptr;
    QLabel* formatStatus_ = nullptr;
    QLabel* referenceStatus_ = nullptr;
    QLabel* frequencyStatus_ = nullptr;
    QLabel* referenceFamily_ = nullptr;
    std::vector<Level> levels_;
    std::vector<std::pair<std::unique_ptr<TRegisterChoice>, QGroupBox*>> choices_;

    QWidget* buildFormat();
    QWidget* buildChoices();
    QWidget* buildLevels();
    QWidget* buildStatus();
    QGroupBox* addChoice(const TOutputChoiceSpec& rowSpec, QWidget* parent);
    // Algorithm shared by the format and the actual-reference reports; the
    // format's own report also colours the "Output format:" caption.
    void showFormat(bool captionToo);
    void showLevel(const Level& level);
};

} // namespace brv
