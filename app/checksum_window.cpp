#include "app/checksum_window.h"

#include "app/version_text.h"
#include "device/unit_link.h"
#include "ui/centre_on_parent.h"
#include "ui/surface_style.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace brv {

namespace {

constexpr std::array<const char*, Tchecksum_lvx::kValues> kCaptions{
    "A=", "B=", "X=", "Y=", "S=", "D=", "K=", "V=", "I=", "O=", "MTX=", "MFX=", "PFX="};
// The registers of the ten hexadecimal values, in caption order; the last
// three values are the MUXOUT bits.
constexpr std::array<Reg, 10> kHexRegisters{Reg::VEREA, Reg::VEREB, Reg::VERX, Reg::VERY, Reg::VERS,
                                            Reg::VERD,  Reg::VERK,  Reg::VERV, Reg::VERI, Reg::OPT};

constexpr int kWidth = 1024;
constexpr int kHeight = 761;
constexpr int kBoxWidth = 62;
constexpr int kBoxHeight = 657;
constexpr int kBoxPitch = 63;

QString valueText(const Tlvx7340r& link, std::size_t k) {
    if (k < kHexRegisters.size()) return hexText(link.mirror(kHexRegisters[k]));
    return bitText(link.muxout(), kMuxoutBits[k - kHexRegisters.size()]);
}

} // namespace

Tchecksum_lvx::Tchecksum_lvx(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("checksum_lvx"));
    setWindowTitle(QStringLiteral("Update ?"));
    // The boxes keep their places in a scrolled area, so that the window
    // also fits a screen lower than its 761 pixels.
    auto* content = new QWidget;
    content->setFixedSize(kBoxPitch * kUnits + 4, kBoxHeight + 16);
    // The values are set a size smaller, so that "MTX=...." fits a box.
    QFont small = content->font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    content->setFont(small);
    for (int n = 1; n <= kUnits; ++n) {
        auto* box = new QGroupBox(content);
        box->setObjectName(QStringLiteral("GBLVX%1").arg(n));
        box->setGeometry(kBoxPitch * (n - 1) + 4, 8, kBoxWidth, kBoxHeight);
        boxes_[static_cast<std::size_t>(n - 1)] = box;
        for (int k = 1; k <= kValues; ++k) {
            auto* label = new QLabel(QString::fromLatin1(kCaptions[static_cast<std::size_t>(k - 1)]), box);
            label->setObjectName(QStringLiteral("LABEL%1").arg(k));
            label->setGeometry(6, 49 * k - 17, kBoxWidth - 8, 17);
            labels_[static_cast<std::size_t>(n - 1)][static_cast<std::size_t>(k - 1)] = label;
        }
    }
    auto* scroll = new QScrollArea(this);
    scroll->setWidget(content);
    scroll->setFrameShape(QFrame::NoFrame);
    ok_ = new QPushButton(QStringLiteral("OK"), this);
    ok_->setObjectName(QStringLiteral("BitBtnOK"));
    ok_->setDefault(true);
    connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 6);
    layout->addWidget(scroll, 1);
    layout->addWidget(ok_, 0, Qt::AlignHCenter);
    resize(kWidth, kHeight);
}

void Tchecksum_lvx::showEvent(QShowEvent* event) {
    if (const QScreen* s = parentWidget() ? parentWidget()->screen() : screen()) {
        const QRect room = s->availableGeometry();
        resize(std::min(kWidth, room.width()), std::min(kHeight, room.height()));
    }
    centreOnParent(*this);
    QDialog::showEvent(event);
}

QGroupBox* Tchecksum_lvx::box(int unit) const {
    return unit >= 1 && unit <= kUnits ? boxes_[static_cast<std::size_t>(unit - 1)] : nullptr;
}

QLabel* Tchecksum_lvx::value(int unit, int k) const {
    if (unit < 1 || unit > kUnits || k < 1 || k > kValues) return nullptr;
    return labels_[static_cast<std::size_t>(unit - 1)][static_cast<std::size_t>(k - 1)];
}

void Tchecksum_lvx::refresh(const std::function<UnitRow(int unit)>& rowOf) {
    for (int n = 1; n <= kUnits; ++n) {
        const UnitRow row = rowOf(n);
        boxes_[static_cast<std::size_t>(n - 1)]->setTitle(row.name);
        for (std::size_t k = 0; k < kCaptions.size(); ++k) {
            QLabel* label = labels_[static_cast<std::size_t>(n - 1)][k];
            const QString caption = QString::fromLatin1(kCaptions[k]);
            if (row.link) {
                label->setText(caption + valueText(*row.link, k));
                setTextColour(label, normalColour());
            } else {
                label->setText(caption + QStringLiteral("...."));
                setTextColour(label, palette().color(QPalette::Disabled, QPalette::WindowText));
            }
        }
    }
}

} // namespace brv
