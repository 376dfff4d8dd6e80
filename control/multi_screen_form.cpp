#include "control/multi_screen_form.h"

#include "control/screen_grid.h"
#include "ui/dialogs.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace brv {

namespace {
constexpr int kNameTop = 30;
constexpr int kNamePoints = 14;
} // namespace

TMultiScreenForm::TMultiScreenForm(Dialogs& dialogs, QWidget* parent) : QDialog(parent), dialogs_(dialogs) {
    setObjectName(QStringLiteral("MultiScreenForm"));
    setWindowTitle(QStringLiteral("Multi-Screen"));
    setModal(true);

    grid_ =
        new TScreenGrid(kColumnWidth, kRowHeight, [this](QPainter& p, const QRect& cell, int column, bool selected) {
            paintCell(p, cell, column, selected);
        });
    gridArea_ = new QScrollArea(this);
    gridArea_->setWidget(grid_);
    gridArea_->setWidgetResizable(false);
    gridArea_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    gridArea_->setFixedHeight(kRowHeight + gridArea_->horizontalScrollBar()->sizeHint().height() +
                              2 * gridArea_->frameWidth());
    gridArea_->setMinimumWidth(4 * kColumnWidth + 2 * gridArea_->frameWidth());

    ErrorPanel_ = new QLabel(QStringLiteral("No Lumivex Connected"), this);
    ErrorPanel_->setObjectName(QStringLiteral("ErrorPanel"));
    ErrorPanel_->setAlignment(Qt::AlignCenter);
    ErrorPanel_->setFrameStyle(QFrame::Panel | QFrame::Raised);
    ErrorPanel_->setFixedHeight(gridArea_->height());
    QFont big = ErrorPanel_->font();
    big.setPointSize(20);
    big.setBold(true);
    ErrorPanel_->setFont(big);

    auto makeButton = [this](const char* name, const char* caption) {
        auto* b = new QPushButton(QString::fromLatin1(caption), this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        return b;
    };
    BMerge_ = makeButton("BMerge", "Merge");
    BSplit_ = makeButton("BSplit", "Split");
    BOK_ = makeButton("BOK", "OK");
    BCancel_ = makeButton("BCancel", "Cancel");
    connect(BMerge_, &QPushButton::clicked, this, [this] { BMergeClick(); });
    connect(BSplit_, &QPushButton::clicked, this, [this] { BSplitClick(); });
    connect(BOK_, &QPushButton::clicked, this, [this] { BOKClick(); });
    connect(BCancel_, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(BMerge_);
    buttons->addWidget(BSplit_);
    buttons->addStretch(1);
    buttons->addWidget(BOK_);
    buttons->addWidget(BCancel_);
    auto* layout = new QVBoxLayout(this);
    // The dialog fits the grid or the panel in its place, whichever shows.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(gridArea_);
    layout->addWidget(ErrorPanel_);
    layout->addLayout(buttons);
}

void TMultiScreenForm::setUnit(int i, bool present, const QString& name, std::int64_t code, bool addon) {
    if (inRange(i)) units_[static_cast<std::size_t>(i)] = {present, name, code, addon};
}

void TMultiScreenForm::showEvent(QShowEvent* event) {
    FormShow();
    QDialog::showEvent(event);
}

void TMultiScreenForm::FormShow() {
    unitAt_.fill(0);
    int n = 0;
    for (int i = 1; i <= kUnits; ++i)
        if (units_[static_cast<std::size_t>(i)].present) unitAt_[static_cast<std::size_t>(++n)] = i;
    walls_.reset(n);
    for (int p = 1; p <= n; ++p)
        walls_.setCode(p, units_[static_cast<std::size_t>(unitAt_[static_cast<std::size_t>(p)])].code);
    const bool any = n > 0;
    BMerge_->setEnabled(any);
    BSplit_->setEnabled(any);
    gridArea_->setVisible(any);
    ErrorPanel_->setVisible(!any);
    if (any) walls_.deriveWalls();
    grid_->setColumnCount(n);
    grid_->select(0, 0);
}

void TMultiScreenForm::BMergeClick() {
    if (walls_.count() == 0) return;
    const int left = grid_->selectionLeft() + 1;
    const int right = grid_->selectionRight() + 1;
    for (int p = left; p <= right; ++p) {
        if (!units_[static_cast<std::size_t>(unitAt_[static_cast<std::size_t>(p)])].addon) {
            dialogs_.information(QStringLiteral("Addon1 is not installed on a selected Lumivex"));
            return;
        }
    }
    walls_.merge(left, right);
    grid_->update();
}

void TMultiScreenForm::BSplitClick() {
    walls_.split(grid_->selectionLeft() + 1, grid_->selectionRight() + 1);
    grid_->update();
}

void TMultiScreenForm::BOKClick() {
    for (Unit& u : units_) u.code = 0;
    for (int p = 1; p <= walls_.count(); ++p)
        units_[static_cast<std::size_t>(unitAt_[static_cast<std::size_t>(p)])].code = walls_.code(p);
    accept();
}

void TMultiScreenForm::paintCell(QPainter& painter, const QRect& cell, int column, bool selected) const {
    const int p = column + 1;
    painter.fillRect(cell, selected ? QColor(0, 0, 255) : QColor(Qt::white));
    QFont font = painter.font();
    font.setPointSize(kNamePoints);
    painter.setFont(font);
    painter.setPen(selected ? Qt::white : Qt::black);
    const QString& name = units_[static_cast<std::size_t>(unitAt_[static_cast<std::size_t>(p)])].name;
    painter.drawText(QRect(cell.left(), cell.top() + kNameTop, cell.width(), painter.fontMetrics().height()),
                     Qt::AlignHCenter | Qt::AlignTop, name);
    TScreenGrid::drawFrame(painter, cell, TScreenGrid::partOf(walls_, p));
}

} // namespace brv
