#pragma once

#include "control/page_wiring.h"

#include <QDialog>

#include <array>
#include <functional>

class QLabel;
class QPushButton;

namespace brv {

class TMultiLvx7340r;

// The about box: the program's version and the version registers of the
// selected units, "?" in the mixed colour where they disagree, with a
// "Details" button there that opens the unit-by-unit "Update ?" window.
class TAbout_Brelvana final : public QDialog {
public:
    static constexpr int kRegisters = 10;

    explicit TAbout_Brelvana(TMultiLvx7340r& facade, QWidget* parent = nullptr);

    void connectTo(const PageWiring& wiring);

    // The "Update ?" window, refreshed and shown modally; its result.
    std::function<int()> showDetails;
    // Shows or hides the output page's tab "page_Optional_video_output".
    std::function<void(bool visible)> showOptionalVideoOutput;

    QLabel* version() const { return version_; }
    // Value label and "Details" button of register row r (0 to 9, in the
    // order A, X, S, K, B, Y, D, V, O, I).
    QLabel* valueLabel(int r) const;
    QPushButton* detailsButton(int r) const;
    // MTX, MFX and PFX.
    QLabel* muxoutLabel(int bit) const;
    QPushButton* moreDetailsButton() const { return details_; }
    QPushButton* okButton() const { return ok_; }

    void DetailsClick();
    void MultiLvxVersionChange(int row);
    void MultiLvxMUXOUTchange(Tlvx7340r* sender, int unit);

protected:
    void showEvent(QShowEvent* event) override;

private:
    struct Row {
        QLabel* value = nullptr;
        QPushButton* details = nullptr;
    };
    TMultiLvx7340r& facade_;
    QLabel* version_;
    std::array<Row, kRegisters> rows_{};
    std::array<QLabel*, 3> muxout_{};
    QPushButton* details_;
    QPushButton* ok_;
};

} // namespace brv
