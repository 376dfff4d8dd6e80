#include "sequencing/record_legend.h"

#include "model/effect_kinds.h"
#include "ui/eliding_label.h"
#include "ui/readable_text.h"

#include <QGridLayout>
#include <QLabel>

#include <vector>

namespace brv {

namespace {

constexpr int kColumns = 3;
constexpr int kCaptionWidth = 130;

// A swatch: a record's fill with its caption colour, or a frame.
QLabel* swatch(const QColor& fill, const QColor& frame, QWidget* parent) {
    auto* box = new QLabel(QStringLiteral("Ab"), parent);
    box->setAlignment(Qt::AlignCenter);
    box->setFixedSize(28, 18);
    box->setStyleSheet(QStringLiteral("background:%1; color:%2; border:2px solid %3;")
                           .arg(fill.name(), textColourOn(fill).name(), frame.name()));
    return box;
}

struct Entry {
    QColor fill, frame;
    QString text;
};

// The fills in the order of the kinds, each with the kinds that share it.
std::vector<Entry> entries() {
    std::vector<Entry> out;
    const QColor plainFrame(0, 255, 255);
    for (int number = 0; number < kDeviceEffectCount; ++number) {
        const TRgb colour = effectKindRow(number).colour;
        const QColor fill(colour.r, colour.g, colour.b);
        const std::string_view kind = kindName(number);
        const QString name = QString::fromLatin1(kind.data(), static_cast<qsizetype>(kind.size()));
        auto same = std::find_if(out.begin(), out.end(), [&](const Entry& e) { return e.fill == fill; });
        if (same == out.end()) out.push_back({fill, plainFrame, name});
        else same->text += QStringLiteral(", ") + name;
    }
    const QColor navy(0, 0, 128);
    out.push_back({navy, Qt::white, QStringLiteral("selected")});
    out.push_back({navy, Qt::yellow, QStringLiteral("grouped")});
    return out;
}

} // namespace

TRecordLegend::TRecordLegend(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("RecordLegend"));
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(2);
    int i = 0;
    for (const Entry& e : entries()) {
        auto* caption = new TElidingLabel(kCaptionWidth, this);
        caption->setText(e.text);
        QLabel* box = swatch(e.fill, e.frame, this);
        box->setToolTip(e.text);
        grid->addWidget(box, i / kColumns, 2 * (i % kColumns));
        grid->addWidget(caption, i / kColumns, 2 * (i % kColumns) + 1);
        ++i;
    }
}

} // namespace brv
