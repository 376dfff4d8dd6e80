#include "sequencing/show_progress.h"

#include "model/sequence.h"
#include "sequencing/player/sequence_player.h"

#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

namespace brv {

namespace {

constexpr int kTicksPerSecond = 10;

QLabel* clockLabel(const char* name, QWidget* parent) {
    auto* label = new QLabel(TShowProgress::clockText(0), parent);
    label->setObjectName(QString::fromLatin1(name));
    QFont f = label->font();
    f.setPointSize(22);
    f.setBold(true);
    f.setStyleHint(QFont::Monospace);
    f.setFamily(QStringLiteral("Monospace"));
    label->setFont(f);
    return label;
}

QLabel* lineLabel(const char* name, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setTextFormat(Qt::PlainText);
    return label;
}

} // namespace

TShowProgress::TShowProgress(const TSequencePlayer& player, const std::array<QString, kInputs>& inputLabels,
                             std::function<QString(int unit)> unitName, QWidget* parent)
    : QWidget(parent), player_(player), inputLabels_(inputLabels), unitName_(std::move(unitName)) {
    setObjectName(QStringLiteral("ShowProgress"));
    grid_ = new QGridLayout(this);
    auto* grid = grid_;
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("Elapsed"), this), 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("Remaining"), this), 0, 1);
    elapsed_ = clockLabel("ShowElapsed", this);
    remaining_ = clockLabel("ShowRemaining", this);
    grid->addWidget(elapsed_, 1, 0);
    grid->addWidget(remaining_, 1, 1);
    auto* lines = new QVBoxLayout;
    entries_ = lineLabel("ShowEntries", this);
    next_ = lineLabel("ShowNextRecord", this);
    status_ = lineLabel("ShowStatus", this);
    QFont bold = status_->font();
    bold.setBold(true);
    status_->setFont(bold);
    for (QLabel* l : {entries_, next_, status_}) {
        // A long line is cut at the window's edge rather than widening it.
        l->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        lines->addWidget(l);
    }
    // Column 2 is kept for addBesideClocks.
    grid->addLayout(lines, 0, 3, 2, 1);
    grid->setColumnStretch(3, 1);
    grid->setHorizontalSpacing(18);
    refresh();
}

void TShowProgress::addBesideClocks(QWidget* w) { grid_->addWidget(w, 0, 2, 2, 1); }

void TShowProgress::setMissed(const QString& text) {
    missed_ = text;
    refresh();
}

QString TShowProgress::clockText(std::int64_t ticks) {
    ticks = std::max<std::int64_t>(0, ticks);
    const std::int64_t seconds = ticks / kTicksPerSecond;
    return QStringLiteral("%1:%2.%3")
        .arg(seconds / 60, 2, 10, QChar(u'0'))
        .arg(seconds % 60, 2, 10, QChar(u'0'))
        .arg(ticks % kTicksPerSecond);
}

void TShowProgress::refresh() {
    const bool loaded = player_.sequence() != nullptr;
    elapsed_->setText(loaded ? clockText(player_.playTime()) : QStringLiteral("--:--.-"));
    remaining_->setText(loaded ? clockText(player_.endTick() - player_.playTime()) : QStringLiteral("--:--.-"));
    entries_->setText(entriesText());
    next_->setText(nextRecordText());
    const QString status = statusText();
    status_->setText(status);
    status_->setToolTip(status);
    status_->setVisible(!status.isEmpty());
}

QString TShowProgress::entryName(int n) const {
    const TSequence* s = player_.playlist().entry(n);
    return s ? QStringLiteral("%1 %2").arg(n).arg(QString::fromLocal8Bit(s->Name().c_str())) : QString();
}

QString TShowProgress::entriesText() const {
    const int loaded = player_.loadedEntry();
    if (loaded == 0) return QStringLiteral("Playlist: nothing loaded");
    QString next;
    if (!player_.autoLoad())
        next = player_.repeat() ? QStringLiteral("the same again (Repeat)") : QStringLiteral("none (Auto load off)");
    else if (const int n = player_.nextPlaylistEntry(); n > 0) next = entryName(n);
    else next = player_.repeat() && player_.playlist().count() > 0 ? entryName(1) : QStringLiteral("none");
    return QStringLiteral("Now: %1    Next: %2").arg(entryName(loaded), next);
}

QString TShowProgress::nextRecordText() const {
    const TSequence* s = player_.sequence();
    if (!s) return {};
    const TEffect* due = nullptr;
    int dueUnit = 0;
    for (int d = 1; d <= TSequencePlayer::kMaxUnits; ++d) {
        const TEffect* e = s->effect(player_.nextEffect(d));
        if (e && e->StartT() >= player_.playTime() && (!due || e->StartT() < due->StartT())) {
            due = e;
            dueUnit = d;
        }
    }
    if (!due) return QStringLiteral("Next record: none");
    const std::int64_t in = due->StartT() - player_.playTime();
    const QString when = QStringLiteral("in %1.%2 s").arg(in / kTicksPerSecond).arg(in % kTicksPerSecond);
    const QString unit = unitName_ ? unitName_(dueUnit) : QString::number(dueUnit);
    if (due->EffType() == tEffType::STOP_HOLDING)
        return QStringLiteral("Next record: %1 releases its hold %2").arg(unit, when);
    const int input = due->PrevC();
    const QString label = input >= 0 && input < kInputs ? inputLabels_[static_cast<std::size_t>(input)] : QString();
    const std::string_view kind = kindName(*due);
    return QStringLiteral("Next record: %1 takes %2 (%3) by %4 %5")
        .arg(unit, label, QString::number(input), QString::fromLatin1(kind.data(), static_cast<qsizetype>(kind.size())),
             when);
}

QString TShowProgress::statusText() const {
    if (!player_.stopRequested()) return missed_;
    QStringList taking;
    for (int d = 1; d <= TSequencePlayer::kMaxUnits; ++d)
        if (player_.unitIsTaking(d)) taking << (unitName_ ? unitName_(d) : QString::number(d));
    if (taking.isEmpty()) return QStringLiteral("stopping");
    return QStringLiteral("stopping: %1 %2 still taking")
        .arg(taking.join(QStringLiteral(", ")), taking.size() == 1 ? QStringLiteral("is") : QStringLiteral("are"));
}

} // namespace brv
