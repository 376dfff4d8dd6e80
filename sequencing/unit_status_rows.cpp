#include "sequencing/unit_status_rows.h"

#include "device/unit_link.h"
#include "model/effect_kinds.h"
#include "ui/eliding_label.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolButton>

#include <string>

namespace brv {

namespace {

const char* const kHeaders[] = {"Name", "Main", "Freeze Main", "Prev", "Freeze Prev", "Take", "Effect", "Stop Holding"};

// A long name is shortened in its field, never cut inside a number.
QLabel* field(const QString& name, int minWidth, QWidget* parent) {
    auto* label = new TElidingLabel(minWidth, parent);
    label->setObjectName(name);
    label->setMinimumWidth(minWidth);
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    label->setAutoFillBackground(true);
    return label;
}

} // namespace

TUnitStatusRows::TUnitStatusRows(const std::array<QString, kInputs>& inputLabels,
                                 std::function<Tlvx7340r*(int)> unitLink, QWidget* parent)
    : QWidget(parent), inputLabels_(inputLabels), unitLink_(std::move(unitLink)) {
    setObjectName(QStringLiteral("LvxStateRows"));
    auto* grid = new QGridLayout(this);
    grid->setVerticalSpacing(2);
    for (int c = 0; c < static_cast<int>(std::size(kHeaders)); ++c) {
        auto* header = new QLabel(QString::fromLatin1(kHeaders[c]), this);
        header->setAlignment(Qt::AlignCenter);
        grid->addWidget(header, 0, c);
    }
    for (int u = 1; u <= kUnits; ++u) {
        const QString n = QString::number(u);
        Row& r = rows_[static_cast<std::size_t>(u)];
        r.name = field(QStringLiteral("PlayName") + n, 70, this);
        r.main = field(QStringLiteral("PlayMain") + n, 90, this);
        r.prev = field(QStringLiteral("PlayPrev") + n, 90, this);
        r.take = field(QStringLiteral("PlayTake") + n, 40, this);
        r.effect = field(QStringLiteral("PlayEffect") + n, 130, this);
        r.freezeM = new QToolButton(this);
        r.freezeP = new QToolButton(this);
        r.stop = new QPushButton(QStringLiteral("Stop"), this);
        r.stop->setObjectName(QStringLiteral("PlayStop") + n);
        r.stop->setEnabled(false);
        const std::pair<QToolButton*, Reg> toggles[] = {{r.freezeM, Reg::IFRZM}, {r.freezeP, Reg::IFRZP}};
        for (const auto& [button, reg] : toggles) {
            button->setObjectName((reg == Reg::IFRZM ? QStringLiteral("PlayFreezeM") : QStringLiteral("PlayFreezeP")) +
                                  n);
            button->setText(reg == Reg::IFRZM ? QStringLiteral("Freeze M") : QStringLiteral("Freeze P"));
            button->setCheckable(true);
            connect(button, &QToolButton::clicked, this, [this, u, reg = reg](bool down) {
                if (Tlvx7340r* link = unitLink_(u)) link->write(reg, down ? 1 : 0);
            });
        }
        connect(r.stop, &QPushButton::clicked, this, [this, u] {
            if (onStop) onStop(u);
        });
        QWidget* const cells[] = {r.name, r.main, r.freezeM, r.prev, r.freezeP, r.take, r.effect, r.stop};
        for (int c = 0; c < static_cast<int>(std::size(cells)); ++c) {
            cells[c]->setFixedHeight(kRowPitch - grid->verticalSpacing());
            grid->addWidget(cells[c], u, c);
        }
    }
    grid->setRowStretch(kUnits + 1, 1);
}

QString TUnitStatusRows::inputLabel(std::uint32_t input) const {
    return input < static_cast<std::uint32_t>(kInputs) ? inputLabels_[input] : QString();
}

void TUnitStatusRows::setUnitName(int unit, const QString& name) {
    rows_.at(static_cast<std::size_t>(unit)).name->setText(name);
}

void TUnitStatusRows::showReport(Reg r, int unit) {
    Tlvx7340r* link = unit >= 1 && unit <= kUnits ? unitLink_(unit) : nullptr;
    if (!link) return;
    const Row& w = row(unit);
    switch (r) {
    case Reg::ICHM: w.main->setText(inputLabel(link->mainChannel())); break;
    case Reg::ICHP: w.prev->setText(inputLabel(link->prevChannel())); break;
    case Reg::TAKE: {
        // A unit away says nothing: what its mirror last held is no take.
        const bool taking = link->takeCtrl() && w.take->isEnabled();
        QPalette p = w.take->palette();
        p.setColor(QPalette::Window, taking ? QColor(0, 128, 0) : palette().color(QPalette::Window));
        w.take->setPalette(p);
        break;
    }
    case Reg::EFFECT: {
        std::string text = w.effect->text().toStdString();
        nameeffect(link->effect(), text);
        w.effect->setText(QString::fromLatin1(text.c_str()));
        break;
    }
    case Reg::IFRZM: {
        const QSignalBlocker quiet(w.freezeM);
        w.freezeM->setChecked(link->freezeM());
        break;
    }
    case Reg::IFRZP: {
        const QSignalBlocker quiet(w.freezeP);
        w.freezeP->setChecked(link->freezeP());
        break;
    }
    default: break;
    }
}

void TUnitStatusRows::fill(int unit) {
    for (Reg r : {Reg::ICHM, Reg::ICHP, Reg::EFFECT, Reg::TAKE, Reg::IFRZM, Reg::IFRZP}) showReport(r, unit);
}

void TUnitStatusRows::setUsable(int unit, bool usable) {
    const Row& w = row(unit);
    QWidget* const shown[] = {w.name, w.main, w.freezeM, w.prev, w.freezeP, w.take, w.effect};
    for (QWidget* c : shown) c->setEnabled(usable);
    if (!usable) w.stop->setEnabled(false);
    showReport(Reg::TAKE, unit);
}

void TUnitStatusRows::setStopEnabled(int unit, bool enabled) { row(unit).stop->setEnabled(enabled); }

void TUnitStatusRows::setLost(int unit, bool lost) {
    QLabel* name = row(unit).name;
    QPalette p = name->palette();
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        p.setColor(g, QPalette::WindowText, lost ? QColor(255, 0, 0) : palette().color(g, QPalette::WindowText));
    name->setPalette(p);
    QFont f = name->font();
    f.setBold(lost);
    name->setFont(f);
}

QString TUnitStatusRows::unitName(int unit) const { return row(unit).name->text(); }

} // namespace brv
