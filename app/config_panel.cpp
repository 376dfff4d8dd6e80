#include "app/config_panel.h"

#include "ui/surface_style.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QRadioButton>

namespace brv {

namespace {

constexpr int kRowHeight = 17;

QLabel* sunkenText(QWidget* parent, Qt::Alignment alignment) {
    auto* label = new QLabel(parent);
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    label->setAlignment(alignment | Qt::AlignVCenter);
    label->setMargin(0);
    label->setIndent(1);
    return label;
}

QString rowName(int row) { return QStringLiteral("LVX%1").arg(row, 2, 10, QChar(u'0')); }

} // namespace

TPanelValidRB::TPanelValidRB(int tag, QWidget* parent) : QFrame(parent), tag_(tag) {
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    // "valid" and "not valid" fit their 40 and 60 pixels.
    setStyleSheet(QStringLiteral("QRadioButton { spacing: 1px; font-size: 10px; }"));
    valid_ = new QRadioButton(QStringLiteral("valid"), this);
    valid_->setObjectName(QStringLiteral("RBValid"));
    valid_->setGeometry(1, 1, 40, 15);
    valid_->setChecked(true);
    invalid_ = new QRadioButton(QStringLiteral("not valid"), this);
    invalid_->setObjectName(QStringLiteral("RBInvalid"));
    invalid_->setGeometry(1 + 40 + 5, 1, 60, 15);
    connect(valid_, &QRadioButton::clicked, this, [this] {
        if (OnPanLvxValidClick) OnPanLvxValidClick(this, tag_);
    });
    connect(invalid_, &QRadioButton::clicked, this, [this] {
        if (OnPanLvxInvalidClick) OnPanLvxInvalidClick(this, tag_);
    });
}

TPanelConfig::TPanelConfig(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("PanelConfig"));
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    // The rows keep their pixel geometry: a small font lets "16", "valid"
    // and "not valid" fit their 17 pixel high cells.
    QFont small = font();
    small.setPixelSize(11);
    setFont(small);
    // Left to right, 5 pixels apart: number, name, port, connection, pair.
    constexpr int widths[] = {16, 256, 48, 104, 114};
    for (int i = 1; i <= kRows; ++i) {
        Row& row = rows_[i];
        const int top = 22 * i - 17;
        int left = 5;
        auto place = [&](QWidget* w, int column) {
            w->setGeometry(left, top, widths[column], kRowHeight);
            left += widths[column] + 5;
        };
        row.number = sunkenText(this, Qt::AlignRight);
        row.number->setObjectName(QStringLiteral("LvxNumber%1").arg(i));
        row.number->setText(QString::number(i));
        place(row.number, 0);

        row.name = new QLineEdit(rowName(i), this);
        row.name->setObjectName(QStringLiteral("LvxName%1").arg(i));
        row.name->setMaxLength(kMaxNameLength);
        row.name->setProperty("tag", i);
        row.name->installEventFilter(this);
        place(row.name, 1);

        row.port = sunkenText(this, Qt::AlignHCenter);
        row.port->setObjectName(QStringLiteral("LvxPort%1").arg(i));
        place(row.port, 2);

        row.connection = sunkenText(this, Qt::AlignHCenter);
        row.connection->setObjectName(QStringLiteral("LvxConnection%1").arg(i));
        place(row.connection, 3);
        showConnection(row);

        row.valid = new TPanelValidRB(i, this);
        row.valid->setObjectName(QStringLiteral("PanelValidRB%1").arg(i));
        place(row.valid, 4);
        row.valid->OnPanLvxValidClick = [this](TPanelValidRB*, int tag) {
            if (inRange(tag) && OnLvxValidClick) OnLvxValidClick(this, tag);
        };
        row.valid->OnPanLvxInvalidClick = [this](TPanelValidRB*, int tag) {
            if (inRange(tag) && OnLvxInvalidClick) OnLvxInvalidClick(this, tag);
        };
    }
    setFixedSize(kWidth, 22 * kRows + 5);
}

void TPanelConfig::setLvxNbr(int n) {
    if (!inRange(n)) return;
    lvxNbr_ = n;
    for (int i = 1; i <= kRows; ++i) {
        const bool shown = i <= n;
        for (QWidget* w : {static_cast<QWidget*>(rows_[i].number), static_cast<QWidget*>(rows_[i].name),
                           static_cast<QWidget*>(rows_[i].port), static_cast<QWidget*>(rows_[i].connection),
                           static_cast<QWidget*>(rows_[i].valid)}) {
            w->setVisible(shown);
            w->setEnabled(shown);
        }
    }
    setFixedSize(kWidth, 22 * n + 5);
}

QString TPanelConfig::name(int row) const { return inRange(row) ? rows_[row].name->text() : QString(); }

void TPanelConfig::setName(int row, const QString& text) {
    if (inRange(row)) rows_[row].name->setText(text);
}

void TPanelConfig::setPortText(int row, const QString& text) {
    if (inRange(row)) rows_[row].port->setText(text);
}

QString TPanelConfig::portText(int row) const { return inRange(row) ? rows_[row].port->text() : QString(); }

void TPanelConfig::setPortTarget(int row, const QString& target) {
    if (!inRange(row)) return;
    QLabel* port = rows_[row].port;
    port->setProperty("target", target);
    port->setToolTip(target.isEmpty() ? QString() : port->text() + QStringLiteral(" \u2192 ") + target);
    QFont f = port->font();
    f.setItalic(target.contains(QStringLiteral("://")));
    port->setFont(f);
}

QString TPanelConfig::portTarget(int row) const {
    return inRange(row) ? rows_[row].port->property("target").toString() : QString();
}

bool TPanelConfig::connected(int row) const { return inRange(row) && rows_[row].connected; }

void TPanelConfig::setConnected(int row, bool connected) {
    if (!inRange(row)) return;
    rows_[row].connected = connected;
    showConnection(rows_[row]);
}

QString TPanelConfig::connectionText(int row) const { return inRange(row) ? rows_[row].connection->text() : QString(); }

void TPanelConfig::setProblem(int row, const QString& brief, const QString& detail) {
    if (!inRange(row)) return;
    rows_[row].problem = brief;
    rows_[row].problemDetail = detail;
    showConnection(rows_[row]);
}

QString TPanelConfig::connectionTip(int row) const {
    return inRange(row) ? rows_[row].connection->toolTip() : QString();
}

bool TPanelConfig::validChecked(int row) const { return inRange(row) && rows_[row].valid->validButton()->isChecked(); }

void TPanelConfig::setValid(int row, bool valid) {
    if (!inRange(row)) return;
    (valid ? rows_[row].valid->validButton() : rows_[row].valid->invalidButton())->setChecked(true);
}

void TPanelConfig::enablePair(int row) {
    if (!inRange(row)) return;
    rows_[row].valid->validButton()->setEnabled(true);
    rows_[row].valid->invalidButton()->setEnabled(true);
}

QLineEdit* TPanelConfig::nameEdit(int row) const { return inRange(row) ? rows_[row].name : nullptr; }

TPanelValidRB* TPanelConfig::validPair(int row) const { return inRange(row) ? rows_[row].valid : nullptr; }

void TPanelConfig::showConnection(Row& row) {
    QFont font = row.connection->font();
    font.setBold(!row.connected);
    row.connection->setFont(font);
    const bool told = !row.connected && !row.problem.isEmpty();
    row.connection->setText(row.connected ? QStringLiteral("connected")
                            : told        ? row.problem
                                          : QStringLiteral("not connected"));
    row.connection->setToolTip(told ? row.problemDetail : QString());
    // A status, not a control: it keeps its colour on a greyed page (the
    // show lock greys the whole tab).
    QPalette palette = row.connection->palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        palette.setColor(group, QPalette::WindowText, row.connected ? normalColour() : kRed);
    row.connection->setPalette(palette);
}

bool TPanelConfig::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return QFrame::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) return false;
    auto* edit = qobject_cast<QLineEdit*>(watched);
    if (!edit || !edit->isModified()) return false;
    edit->setModified(false);
    const int row = edit->property("tag").toInt();
    try {
        if (OnLvxNameChange) OnLvxNameChange(this, row, edit->text());
    } catch (...) {
        // A failing handler must not take the key handling down with it.
    }
    return true;
}

} // namespace brv
