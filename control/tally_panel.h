#pragma once

#include "control/page_wiring.h"

#include <QWidget>

#include <array>

class QComboBox;
class QLabel;

namespace brv {

class TMultiLvx7340r;
class Tlvx7340r;

// The tally assignment of the "Output" page: which input drives each of the
// four tally outputs of the selected units, and whether each output is on.
class TTallyPanel final : public QWidget {
    Q_OBJECT

public:
    static constexpr int kTallies = 4;

    explicit TTallyPanel(TMultiLvx7340r& facade, QWidget* parent = nullptr);

    void connectTo(const PageWiring& wiring);

    QComboBox* choixTally() const { return choix_tally_; }
    QComboBox* choixTallyEntree() const { return choix_tally_entree_ichm_; }
    QLabel* tallySelection() const { return StaticText5_; }
    // TAON, TBON, TCON, TDON.
    QLabel* tallyState(int tally) const;
    bool tallySame(int tally) const;

    // Operator actions.
    void choix_tallyChange();
    void choix_tally_entree_ichmChange(int item);

    // Facade change handlers; tally is 1 to 4.
    void MultiLvxTALLYchange(int tally);
    void MultiLvxTAONchange(Tlvx7340r* sender, int unit);

private:
    TMultiLvx7340r& facade_;
    QComboBox* choix_tally_ = nullptr;
    QComboBox* choix_tally_entree_ichm_ = nullptr;
    QLabel* StaticText5_ = nullptr;
    std::array<QLabel*, kTallies> states_{};
    std::array<bool, kTallies> tallySame_{};
};

} // namespace brv
