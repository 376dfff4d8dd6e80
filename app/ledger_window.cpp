#include "app/ledger_window.h"

#include "model/line_file.h"
#include "ui/dialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

namespace brv {

namespace {

QString lineText(const LedgerLine& line) { return QString::fromLatin1(CommandLedger::format(line)); }
} // namespace

TLedgerWindow::TLedgerWindow(CommandLedger& ledger, Dialogs& dialogs, QString folder, QWidget* parent)
    : QWidget(parent, Qt::Window), ledger_(ledger), dialogs_(dialogs), folder_(std::move(folder)) {
    setObjectName(QStringLiteral("LedgerWindow"));
    setWindowTitle(QStringLiteral("Ledger"));

    unitCombo_ = new QComboBox(this);
    unitCombo_->setObjectName(QStringLiteral("LedgerUnit"));
    unitCombo_->addItem(QStringLiteral("All units"));
    for (int u = 1; u <= kUnitCount; ++u) unitCombo_->addItem(QStringLiteral("Unit %1").arg(u));
    follow_ = new QCheckBox(QStringLiteral("&Follow new lines"), this);
    follow_->setObjectName(QStringLiteral("LedgerFollow"));
    follow_->setChecked(true);
    export_ = new QPushButton(QStringLiteral("&Export..."), this);
    export_->setObjectName(QStringLiteral("LedgerExport"));
    view_ = new QPlainTextEdit(this);
    view_->setObjectName(QStringLiteral("LedgerView"));
    view_->setReadOnly(true);
    view_->setLineWrapMode(QPlainTextEdit::NoWrap);
    view_->setMaximumBlockCount(kMaxShownLines);
    view_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));

    auto* bar = new QHBoxLayout;
    auto* label = new QLabel(QStringLiteral("&Unit"), this);
    label->setBuddy(unitCombo_);
    bar->addWidget(label);
    bar->addWidget(unitCombo_);
    bar->addWidget(follow_);
    bar->addStretch(1);
    bar->addWidget(export_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(view_, 1);
    resize(640, 420);

    connect(unitCombo_, &QComboBox::currentIndexChanged, this, [this] { reload(); });
    connect(follow_, &QCheckBox::toggled, this, [this](bool on) {
        if (on) scrollToEnd();
    });
    connect(export_, &QPushButton::clicked, this, [this] { exportClick(); });
    listener_ = ledger_.addListener([this](const LedgerLine& line) { append(line); });
    reload();
}

TLedgerWindow::~TLedgerWindow() { ledger_.removeListener(listener_); }

int TLedgerWindow::unitFilter() const { return unitCombo_->currentIndex(); }

void TLedgerWindow::setUnitFilter(int unit) { unitCombo_->setCurrentIndex(unit >= 0 && unit <= kUnitCount ? unit : 0); }

QString TLedgerWindow::shownText() const { return view_->toPlainText(); }

void TLedgerWindow::reload() {
    QStringList lines;
    for (const auto& line : ledger_.lines(unitFilter())) lines << lineText(line);
    view_->setPlainText(lines.join(u'\n'));
    scrollToEnd();
}

void TLedgerWindow::scrollToEnd() { view_->verticalScrollBar()->setValue(view_->verticalScrollBar()->maximum()); }

void TLedgerWindow::append(const LedgerLine& line) {
    if (unitFilter() != 0 && line.unit != unitFilter()) return;
    // Reading older lines while new ones come: the view stays where it is.
    QScrollBar* bar = view_->verticalScrollBar();
    const int at = bar->value();
    view_->appendPlainText(lineText(line));
    if (follow_->isChecked()) scrollToEnd();
    else bar->setValue(at);
}

QString TLedgerWindow::exportTo(const QString& path) const {
    std::vector<std::string> lines;
    for (const auto& line : ledger_.lines(unitFilter())) lines.push_back(CommandLedger::format(line));
    try {
        saveFileAtomically(QFile::encodeName(path).toStdString(), joinLines(lines));
    } catch (const EFileError& e) {
        return QString::fromLocal8Bit(e.reason().c_str());
    }
    return {};
}

void TLedgerWindow::exportClick() {
    const QString path = dialogs_.saveFileName(QStringLiteral("Export the ledger"), folder_,
                                               QStringLiteral("Text files (*.txt);;All files (*)"));
    if (path.isEmpty()) return;
    if (const QString why = exportTo(path); !why.isEmpty())
        dialogs_.error(QStringLiteral("Cannot write ") + path + QStringLiteral(" (") + why + u')');
}

} // namespace brv
