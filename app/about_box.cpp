#include "app/about_box.h"

#include "app/version_text.h"
#include "device/program_version.h"
#include "device/unit_facade.h"
#include "ui/centre_on_parent.h"
#include "ui/surface_style.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace brv {

namespace {

struct RegisterRow {
    const char* caption;
    Reg reg;
};

constexpr std::array<RegisterRow, TAbout_Brelvana::kRegisters> kRows{{
    {"A =", Reg::VEREA},
    {"X =", Reg::VERX},
    {"S =", Reg::VERS},
    {"K =", Reg::VERK},
    {"B =", Reg::VEREB},
    {"Y =", Reg::VERY},
    {"D =", Reg::VERD},
    {"V =", Reg::VERV},
    {"O =", Reg::OPT},
    {"I =", Reg::VERI},
}};

constexpr std::array<const char*, 3> kMuxoutCaptions{"MTX =", "MFX =", "PFX ="};

const QString kUnknown = QStringLiteral("....");

} // namespace

TAbout_Brelvana::TAbout_Brelvana(TMultiLvx7340r& facade, QWidget* parent) : QDialog(parent), facade_(facade) {
    setObjectName(QStringLiteral("About_Brelvana"));
    setWindowTitle(QStringLiteral("About Brelvana"));
    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel(QStringLiteral("Brelvana"), this);
    title->setObjectName(QStringLiteral("ProductName"));
    QFont big = title->font();
    big.setPointSize(20);
    big.setBold(true);
    title->setFont(big);
    title->setAlignment(Qt::AlignCenter);
    layout->addWidget(title);
    version_ = new QLabel(QStringLiteral("Version : ") + QString::fromLatin1(programVersion()), this);
    version_->setObjectName(QStringLiteral("version"));
    version_->setAlignment(Qt::AlignCenter);
    layout->addWidget(version_);

    auto* grid = new QGridLayout;
    layout->addLayout(grid);
    for (int r = 0; r < kRegisters; ++r) {
        Row& row = rows_[static_cast<std::size_t>(r)];
        const RegisterRow& rowSpec = kRows[static_cast<std::size_t>(r)];
        const auto regName = registerInfo(rowSpec.reg).name;
        const QString name = QString::fromLatin1(regName.data(), static_cast<qsizetype>(regName.size()));
        grid->addWidget(new QLabel(QString::fromLatin1(rowSpec.caption), this), r, 0);
        row.value = new QLabel(kUnknown, this);
        row.value->setObjectName(QStringLiteral("Label_") + name);
        row.value->setMinimumWidth(60);
        grid->addWidget(row.value, r, 1);
        row.details = new QPushButton(QStringLiteral("Details"), this);
        row.details->setObjectName(QStringLiteral("Details_") + name);
        row.details->hide();
        connect(row.details, &QPushButton::clicked, this, [this] { DetailsClick(); });
        grid->addWidget(row.details, r, 2);
    }
    for (std::size_t b = 0; b < muxout_.size(); ++b) {
        const int at = kRegisters + static_cast<int>(b);
        grid->addWidget(new QLabel(QString::fromLatin1(kMuxoutCaptions[b]), this), at, 0);
        muxout_[b] = new QLabel(kUnknown, this);
        muxout_[b]->setObjectName(QStringLiteral("Label_") + QString::fromLatin1(kMuxoutCaptions[b]).left(3));
        grid->addWidget(muxout_[b], at, 1);
    }
    // The Details buttons keep their room while hidden, and every row the
    // height of one, so that the rows keep an even pitch.
    grid->setColumnMinimumWidth(2, 80);
    const int rowHeight = rows_[0].details->sizeHint().height();
    for (int r = 0; r < kRegisters + static_cast<int>(muxout_.size()); ++r) grid->setRowMinimumHeight(r, rowHeight);

    auto* buttons = new QHBoxLayout;
    details_ = new QPushButton(QStringLiteral("Details"), this);
    details_->setObjectName(QStringLiteral("Details"));
    ok_ = new QPushButton(QStringLiteral("OK"), this);
    ok_->setObjectName(QStringLiteral("OKButton"));
    ok_->setDefault(true);
    buttons->addWidget(details_);
    buttons->addStretch(1);
    buttons->addWidget(ok_);
    layout->addLayout(buttons);
    connect(details_, &QPushButton::clicked, this, [this] { DetailsClick(); });
    connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
}

void TAbout_Brelvana::showEvent(QShowEvent* event) {
    centreOnParent(*this);
    QDialog::showEvent(event);
}

void TAbout_Brelvana::connectTo(const PageWiring& wiring) {
    for (int r = 0; r < kRegisters; ++r)
        wiring.onFacadeChange(kRows[static_cast<std::size_t>(r)].reg,
                              [this, r](Tlvx7340r*, int) { MultiLvxVersionChange(r); });
    wiring.onFacadeChange(Reg::MUXOUT, [this](Tlvx7340r* sender, int unit) { MultiLvxMUXOUTchange(sender, unit); });
}

QLabel* TAbout_Brelvana::valueLabel(int r) const {
    return r >= 0 && r < kRegisters ? rows_[static_cast<std::size_t>(r)].value : nullptr;
}

QPushButton* TAbout_Brelvana::detailsButton(int r) const {
    return r >= 0 && r < kRegisters ? rows_[static_cast<std::size_t>(r)].details : nullptr;
}

QLabel* TAbout_Brelvana::muxoutLabel(int bit) const {
    return bit >= 0 && bit < 3 ? muxout_[static_cast<std::size_t>(bit)] : nullptr;
}

void TAbout_Brelvana::DetailsClick() {
    if (showDetails && showDetails() == QDialog::Accepted) accept();
}

void TAbout_Brelvana::MultiLvxVersionChange(int r) {
    const Reg reg = kRows[static_cast<std::size_t>(r)].reg;
    const std::uint32_t value = facade_.get(reg);
    const bool same = facade_.AllSame();
    Row& row = rows_[static_cast<std::size_t>(r)];
    row.value->setText(same ? hexText(value) : QStringLiteral("?"));
    setTextColour(row.value, same ? normalColour() : kMixed);
    row.details->setVisible(!same);
    if (reg == Reg::VERV && showOptionalVideoOutput) showOptionalVideoOutput(same && value != 0);
}

void TAbout_Brelvana::MultiLvxMUXOUTchange(Tlvx7340r*, int) {
    const std::uint32_t value = facade_.muxout();
    const bool same = facade_.AllSame();
    for (std::size_t b = 0; b < muxout_.size(); ++b)
        muxout_[b]->setText(same ? bitText(value, kMuxoutBits[b]) : QStringLiteral("?"));
}

} // namespace brv
