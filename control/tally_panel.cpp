#include "control/tally_panel.h"

#include "device/unit_facade.h"
#include "ui/surface_style.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>

#include <algorithm>

namespace brv {

namespace {

// Per tally output: its input register, its state register, the name of
// its state label.
struct Tally {
    Reg input;
    Reg on;
    const char* label;
};
constexpr Tally kTallyTable[TTallyPanel::kTallies] = {
    {Reg::TALLY1, Reg::TA1ON, "TAON"},
    {Reg::TALLY2, Reg::TA2ON, "TBON"},
    {Reg::TALLY3, Reg::TA3ON, "TCON"},
    {Reg::TALLY4, Reg::TA4ON, "TDON"},
};

const QString kTallySelection = QStringLiteral("Tally selection:");

// The inputs a tally can follow, 1 to 21 (item = input - 1).
QStringList tallyInputs() {
    QStringList items;
    for (int n = 1; n <= 8; ++n) items << QStringLiteral("RGB/YUV %1").arg(n);
    for (int n = 9; n <= 16; ++n) items << QStringLiteral("Composite %1").arg(n);
    for (int n = 1; n <= 4; ++n) items << QStringLiteral("S.Video %1").arg(n);
    items << QStringLiteral("SDI");
    return items;
}

} // namespace

TTallyPanel::TTallyPanel(TMultiLvx7340r& facade, QWidget* parent) : QWidget(parent), facade_(facade) {
    setObjectName(QStringLiteral("TallyPanel"));
    auto* grid = new QGridLayout(this);

    StaticText5_ = new QLabel(kTallySelection, this);
    StaticText5_->setObjectName(QStringLiteral("StaticText5"));
    choix_tally_ = new QComboBox(this);
    choix_tally_->setObjectName(QStringLiteral("choix_tally"));
    for (int n = 1; n <= kTallies; ++n) choix_tally_->addItem(QStringLiteral("Tally %1").arg(n));
    choix_tally_entree_ichm_ = new QComboBox(this);
    choix_tally_entree_ichm_->setObjectName(QStringLiteral("choix_tally_entree_ichm"));
    choix_tally_entree_ichm_->addItems(tallyInputs());
    choix_tally_entree_ichm_->setCurrentIndex(-1);
    grid->addWidget(StaticText5_, 0, 0, 1, 2);
    grid->addWidget(choix_tally_, 1, 0, 1, 2);
    grid->addWidget(choix_tally_entree_ichm_, 2, 0, 1, 2);

    for (int t = 0; t < kTallies; ++t) {
        grid->addWidget(new QLabel(QStringLiteral("Tally %1:").arg(t + 1), this), 3 + t, 0);
        auto* state = new QLabel(QStringLiteral("OFF"), this);
        state->setObjectName(QString::fromLatin1(kTallyTable[t].label));
        grid->addWidget(state, 3 + t, 1);
        states_[static_cast<std::size_t>(t)] = state;
    }
    grid->setRowStretch(3 + kTallies, 1);

    // Only the operator's choices write; showing a report moves the combos
    // without a signal that is connected here.
    connect(choix_tally_, &QComboBox::activated, this, [this] { choix_tallyChange(); });
    connect(choix_tally_entree_ichm_, &QComboBox::activated, this,
            [this](int item) { choix_tally_entree_ichmChange(item); });

    choix_tally_->setCurrentIndex(0);
    choix_tallyChange();
}

void TTallyPanel::connectTo(const PageWiring& wiring) {
    for (int t = 0; t < kTallies; ++t) {
        wiring.onFacadeChange(kTallyTable[t].input, [this, t](Tlvx7340r*, int) { MultiLvxTALLYchange(t + 1); });
        wiring.onFacadeChange(kTallyTable[t].on,
                              [this](Tlvx7340r* sender, int unit) { MultiLvxTAONchange(sender, unit); });
    }
}

QLabel* TTallyPanel::tallyState(int tally) const {
    return tally >= 1 && tally <= kTallies ? states_[static_cast<std::size_t>(tally - 1)] : nullptr;
}

bool TTallyPanel::tallySame(int tally) const {
    return tally >= 1 && tally <= kTallies && tallySame_[static_cast<std::size_t>(tally - 1)];
}

void TTallyPanel::choix_tallyChange() {
    const int item = choix_tally_->currentIndex();
    if (item < 0 || item >= kTallies) {
        choix_tally_entree_ichm_->setCurrentIndex(-1);
        return;
    }
    const std::uint32_t input = facade_.get(kTallyTable[item].input);
    if (input == 0) return; // no input assigned: the text stays
    // An input the combo does not list is not shown.
    const auto count = static_cast<std::uint32_t>(choix_tally_entree_ichm_->count());
    choix_tally_entree_ichm_->setCurrentIndex(input <= count ? static_cast<int>(input) - 1 : -1);
}

void TTallyPanel::choix_tally_entree_ichmChange(int item) {
    int tally = choix_tally_->currentIndex();
    if (tally < 0 || tally >= kTallies) tally = 0;
    facade_.set(kTallyTable[tally].input, static_cast<std::uint32_t>(item + 1));
}

void TTallyPanel::MultiLvxTALLYchange(int tally) {
    if (tally < 1 || tally > kTallies) return;
    bool& same = tallySame_[static_cast<std::size_t>(tally - 1)];
    StaticText5_->setText(kTallySelection);
    if (facade_.AllSame()) {
        same = true;
        if (std::all_of(tallySame_.begin(), tallySame_.end(), [](bool s) { return s; })) {
            setTextColour(StaticText5_, normalColour());
            setTextColour(choix_tally_, normalColour());
        }
    } else {
        setTextColour(StaticText5_, kMixed);
        setTextColour(choix_tally_, kMixed);
        same = false;
    }
    choix_tallyChange();
}

void TTallyPanel::MultiLvxTAONchange(Tlvx7340r*, int) {
    if (facade_.AllSame()) {
        setTextColour(choix_tally_entree_ichm_, normalColour());
        // The text cleared while the units disagreed comes back with them.
        choix_tallyChange();
        for (int t = 0; t < kTallies; ++t) {
            QLabel* state = states_[static_cast<std::size_t>(t)];
            const bool on = facade_.get(kTallyTable[t].on) != 0;
            state->setText(on ? QStringLiteral("ON") : QStringLiteral("OFF"));
            setTextColour(state, on ? kRed : normalColour());
            setBold(state, on);
        }
    } else {
        choix_tally_entree_ichm_->setCurrentIndex(-1);
        setTextColour(choix_tally_entree_ichm_, kMixed);
        for (QLabel* state : states_) {
            state->setText(QStringLiteral("?"));
            setTextColour(state, kMixed);
            setPlain(state);
        }
    }
}

} // namespace brv
