#include "sequencing/play_page.h"

#include "device/unit_link.h"
#include "sequencing/chase_panel.h"
#include "sequencing/edit_effect_form.h"
#include "sequencing/play_grid.h"
#include "sequencing/playlist_panel.h"
#include "sequencing/show_progress.h"
#include "sequencing/time_ruler.h"
#include "sequencing/unit_status_rows.h"
#include "ui/dialogs.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace brv {

namespace {

// Records refused at a load that the box lists; a damaged file may hold
// thousands, and a box taller than the screen helps nobody.
constexpr std::size_t kRefusalsListed = 20;

QLineEdit* readOnlyEdit(const char* name, int width, QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setReadOnly(true);
    edit->setFixedWidth(width);
    return edit;
}

} // namespace

TPlayPage::TPlayPage(Context context, QWidget* parent) : QWidget(parent), ctx_(std::move(context)) {
    setObjectName(QStringLiteral("PlayPage"));
    player_ = std::make_unique<TSequencePlayer>(
        ctx_.loop, playlist_, TPlayerUnits{std::clamp(ctx_.unitCount(), 0, kUnits), ctx_.unitLink, ctx_.unitUsable});
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(buildTopBar());
    // Always there, empty while no unit is lost, so that nothing moves when
    // a unit goes or comes back.
    lostBanner_ = new QLabel(this);
    lostBanner_->setObjectName(QStringLiteral("PlayLostBanner"));
    lostBanner_->setFixedHeight(lostBanner_->fontMetrics().height() + 8);
    lostBanner_->setAutoFillBackground(true);
    {
        QPalette p = lostBanner_->palette();
        p.setColor(QPalette::WindowText, QColor(255, 255, 255));
        lostBanner_->setPalette(p);
        QFont bold = lostBanner_->font();
        bold.setBold(true);
        lostBanner_->setFont(bold);
    }
    layout->addWidget(lostBanner_);
    auto* body = new QHBoxLayout;
    sheets_ = new QTabWidget(this);
    sheets_->setObjectName(QStringLiteral("PlaySheets"));
    rows_ = new TUnitStatusRows(ctx_.inputLabels, ctx_.unitLink, sheets_);
    rows_->onStop = [this](int unit) { player_->releaseHold(unit); };
    sheets_->addTab(rows_, QStringLiteral("Lumivexs State"));
    sheets_->addTab(buildGridSheet(), QStringLiteral("Sequence State"));
    body->addWidget(sheets_, 3);
    playlistPanel_ = new TPlaylistPanel(ctx_.dialogs, *player_, this);
    body->addWidget(playlistPanel_, 1);
    layout->addLayout(body, 1);
    // Where the show is, under the top bar, in a row of its own that other
    // indications of the show's time may join.
    progress_ = new TShowProgress(
        *player_, ctx_.inputLabels, [this](int unit) { return unitName(unit); }, this);
    auto* progressRow = new QHBoxLayout;
    progressRow->setObjectName(QStringLiteral("ShowProgressRow"));
    progressRow->addWidget(progress_, 1);
    // The incoming timecode beside the show's own clocks.
    chasePanel_ = new TChasePanel(ctx_.loop, *player_, this);
    progress_->addBesideClocks(chasePanel_);
    chasePanel_->OnFailed = [this](const QString& reason) {
        ctx_.dialogs.error(QStringLiteral("Timecode cannot be followed: %1").arg(reason));
    };
    layout->insertLayout(1, progressRow);
    QCoreApplication::instance()->installEventFilter(this);

    player_->OnChange = [this] { refresh(); };
    player_->OnUnitChange = [this](Reg r, int unit) { unitReport(r, unit); };
    player_->OnSkip = [this](int, int record, TSequencePlayer::Skip) { grid_->markSkipped(record, true); };
    player_->OnTake = [this](int, int record) { grid_->markSkipped(record, false); };
    player_->OnRefused = [this](std::string_view text) {
        ctx_.dialogs.error(QString::fromLatin1(text.data(), static_cast<int>(text.size())));
    };
    player_->OnLost = [this](int unit) { unitLost(unit, true); };
    player_->OnBack = [this](int unit) { unitLost(unit, false); };
    player_->OnUnplayable = [this] { tellUnplayable(); };
    player_->OnMissed = [this](int unit, int record, std::string_view reason) { unitMissed(unit, record, reason); };
    refresh();
    refreshLostBanner();
}

TPlayPage::~TPlayPage() {
    // The chase row follows the player: it goes before the player does.
    delete chasePanel_;
}

QWidget* TPlayPage::buildTopBar() {
    auto* bar = new QWidget(this);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(new QLabel(QStringLiteral("Sequence  Loaded :"), bar));
    EPlaySeq_ = readOnlyEdit("EPlaySeq", 170, bar);
    row->addWidget(EPlaySeq_);
    row->addWidget(new QLabel(QStringLiteral("Duration :"), bar));
    EPlayDur_ = readOnlyEdit("EPlayDur", 60, bar);
    row->addWidget(EPlayDur_);
    BPlaySeq_ = new QPushButton(QStringLiteral("Play"), bar);
    BPlaySeq_->setObjectName(QStringLiteral("BPlaySeq"));
    connect(BPlaySeq_, &QPushButton::clicked, this, &TPlayPage::BPlaySeqClick);
    row->addWidget(BPlaySeq_);
    TBPlaySeq_ = new QSlider(Qt::Horizontal, bar);
    TBPlaySeq_->setObjectName(QStringLiteral("TBPlaySeq"));
    TBPlaySeq_->setTickPosition(QSlider::TicksBelow);
    TBPlaySeq_->setTickInterval(10);
    TBPlaySeq_->setMinimumWidth(200);
    connect(TBPlaySeq_, &QSlider::actionTriggered, this, [this] { player_->moveTo(TBPlaySeq_->sliderPosition()); });
    row->addWidget(TBPlaySeq_, 1);
    CBPlayAutoLoad_ = new QCheckBox(QStringLiteral("Auto load"), bar);
    CBPlayAutoPlay_ = new QCheckBox(QStringLiteral("Auto Play"), bar);
    CBPlayRepeat_ = new QCheckBox(QStringLiteral("Repeat"), bar);
    CBPlayAutoLoad_->setObjectName(QStringLiteral("CBPlayAutoLoad"));
    CBPlayAutoPlay_->setObjectName(QStringLiteral("CBPlayAutoPlay"));
    CBPlayRepeat_->setObjectName(QStringLiteral("CBPlayRepeat"));
    connect(CBPlayAutoLoad_, &QCheckBox::clicked, this, [this](bool on) {
        player_->setAutoLoad(on);
        refresh();
    });
    connect(CBPlayAutoPlay_, &QCheckBox::clicked, this, [this](bool on) { player_->setAutoPlay(on); });
    connect(CBPlayRepeat_, &QCheckBox::clicked, this, [this](bool on) { player_->setRepeat(on); });
    for (QCheckBox* box : {CBPlayAutoLoad_, CBPlayAutoPlay_, CBPlayRepeat_}) row->addWidget(box);
    BStopAll_H_ = new QPushButton(QStringLiteral("Stop All Holdings"), bar);
    BStopAll_H_->setObjectName(QStringLiteral("BStopAll_H"));
    connect(BStopAll_H_, &QPushButton::clicked, this, [this] { player_->stopAllHoldings(); });
    // Shown only while a unit holds, but its room is kept, so that the bar
    // and the boxes do not move when it comes and goes.
    QSizePolicy keepRoom = BStopAll_H_->sizePolicy();
    keepRoom.setRetainSizeWhenHidden(true);
    BStopAll_H_->setSizePolicy(keepRoom);
    row->addWidget(BStopAll_H_);
    return bar;
}

QWidget* TPlayPage::buildGridSheet() {
    auto* sheet = new QWidget(this);
    auto* row = new QHBoxLayout(sheet);
    grid_ = new TPlayGrid(ctx_.editForm, ctx_.inputLabels, sheet);
    grid_->setInputLabels(ctx_.inputLabels);
    // The grid's height is its sixteen rows; the rest of the sheet stays plain.
    grid_->setMaximumHeight(grid_->sizeHint().height());
    row->addWidget(grid_, 1, Qt::AlignTop);
    // The rows' Stop buttons again, beside the grid's rows.
    auto* stops = new QVBoxLayout;
    stops->setSpacing(0);
    stops->addSpacing(grid_->frameWidth() + TTimeRuler::kHeight);
    for (int u = 1; u <= kUnits; ++u) {
        auto* stop = new QPushButton(QStringLiteral("Stop"), sheet);
        stop->setObjectName(QStringLiteral("PlayGridStop") + QString::number(u));
        stop->setFixedSize(44, SequenceGrid::kRowHeight);
        stop->setEnabled(false);
        connect(stop, &QPushButton::clicked, this, [this, u] { player_->releaseHold(u); });
        gridStops_[static_cast<std::size_t>(u)] = stop;
        stops->addWidget(stop);
    }
    stops->addStretch(1);
    row->addLayout(stops);
    return sheet;
}

bool TPlayPage::pageKey(int key) {
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter: BPlaySeqClick(); return true;
    case Qt::Key_Backspace: player_->moveTo(0); return true;
    default:
        if (key >= Qt::Key_F1 && key <= Qt::Key_F9) {
            const int n = key - Qt::Key_F1 + 1;
            if (player_->playlist().count() >= n) playlistPanel_->activate(n - 1);
            return true;
        }
        return false;
    }
}

bool TPlayPage::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && isVisible()) {
        auto* target = qobject_cast<QWidget*>(watched);
        if (target && (target == this || isAncestorOf(target)) && pageKey(static_cast<QKeyEvent*>(event)->key()))
            return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TPlayPage::BPlaySeqClick() {
    if (BPlaySeq_->isEnabled()) player_->pressPlay();
}

void TPlayPage::enter() {
    player_->attachLinks();
    for (int u = 1; u <= std::min(ctx_.unitCount(), kUnits); ++u) {
        rows_->fill(u);
        refreshStops(u);
    }
}

void TPlayPage::applyInputLabels() {
    grid_->setInputLabels(ctx_.inputLabels);
    for (int u = 1; u <= std::min(ctx_.unitCount(), kUnits); ++u) rows_->fill(u);
}

void TPlayPage::setUnitName(int unit, const QString& name) {
    rows_->setUnitName(unit, name);
    grid_->setUnitName(unit, name);
}

void TPlayPage::setUnitUsable(int unit, bool usable) { rows_->setUsable(unit, usable); }

void TPlayPage::refresh() {
    const TSequence* s = player_->sequence();
    const bool playing = player_->playing();
    EPlaySeq_->setText(s ? QString::fromLocal8Bit(s->Name().c_str()) : QStringLiteral("No Sequence Loaded"));
    EPlayDur_->setText(s ? QString::number(s->Dur()) + QStringLiteral("s") : QStringLiteral("NA"));
    BPlaySeq_->setText(playing ? QStringLiteral("Stop") : QStringLiteral("Play"));
    // While chasing, the timecode plays and stops the show.
    BPlaySeq_->setEnabled(s && !player_->stopRequested() && !player_->chasing());
    {
        const QSignalBlocker quiet(TBPlaySeq_);
        TBPlaySeq_->setRange(0, static_cast<int>(std::min<std::int64_t>(player_->endTick(), 1'000'000)));
        TBPlaySeq_->setValue(static_cast<int>(std::min<std::int64_t>(player_->playTime(), TBPlaySeq_->maximum())));
        TBPlaySeq_->setEnabled(s && !playing && !player_->chasing());
    }
    {
        const QSignalBlocker quietLoad(CBPlayAutoLoad_), quietPlay(CBPlayAutoPlay_), quietRepeat(CBPlayRepeat_);
        CBPlayAutoLoad_->setChecked(player_->autoLoad());
        CBPlayAutoPlay_->setChecked(player_->autoPlay());
        CBPlayAutoPlay_->setEnabled(player_->autoLoad());
        CBPlayRepeat_->setChecked(player_->repeat());
    }
    if (grid_->loaded() != s) {
        grid_->setLoaded(player_->sequence());
        playlistPanel_->refill();
        progress_->setMissed({});
    }
    if (!player_->chasing()) progress_->setMissed({});
    grid_->setPlayTime(player_->playTime());
    chasePanel_->sequenceLoaded(s);
    BStopAll_H_->setVisible(player_->anyHoldReleasable());
    progress_->refresh();
}

void TPlayPage::refreshStops(int unit) {
    const bool releasable = player_->holdReleasable(unit);
    rows_->setStopEnabled(unit, releasable && ctx_.unitUsable(unit));
    gridStops_[static_cast<std::size_t>(unit)]->setEnabled(releasable);
    BStopAll_H_->setVisible(player_->anyHoldReleasable());
}

QString TPlayPage::unitName(int unit) const {
    const QString name = rows_->unitName(unit);
    return name.isEmpty() ? QStringLiteral("unit %1").arg(unit) : name;
}

void TPlayPage::unitLost(int unit, bool lost) {
    if (unit < 1 || unit > kUnits) return;
    rows_->setLost(unit, lost);
    refreshLostBanner();
    if (ctx_.note)
        ctx_.note(unit, lost ? "lost during the show: its records are skipped until it is back"
                             : "back: rejoins the show at its next record a second or more ahead");
}

void TPlayPage::unitMissed(int unit, int record, std::string_view reason) {
    // Following timecode a unit not ready cannot hold the show back: its
    // record is left out, hatched on the grid, said under the clocks and
    // kept in the ledger.
    grid_->markSkipped(record, true);
    const TEffect* e = player_->sequence() ? player_->sequence()->effect(record) : nullptr;
    const QString text = QString::fromLatin1(reason.data(), static_cast<qsizetype>(reason.size()));
    progress_->setMissed(QStringLiteral("Missed: %1 record %2 at %3, %4")
                             .arg(unitName(unit))
                             .arg(record)
                             .arg(TShowProgress::clockText(e ? e->StartT() : 0), text));
    if (ctx_.note) ctx_.note(unit, "missed record " + std::to_string(record) + ": " + std::string(reason));
}

void TPlayPage::refreshLostBanner() {
    QStringList lost;
    for (int u = 1; u <= kUnits; ++u)
        if (player_->lost(u)) lost << unitName(u);
    QPalette p = lostBanner_->palette();
    p.setColor(QPalette::Window, lost.isEmpty() ? palette().color(QPalette::Window) : QColor(255, 0, 0));
    lostBanner_->setPalette(p);
    const QString said = lost.size() == 1
                             ? QStringLiteral(" lost its line: its records are skipped until it is back")
                             : QStringLiteral(" lost their lines: their records are skipped until they are back");
    lostBanner_->setText(lost.isEmpty() ? QString() : QStringLiteral("  ") + lost.join(QStringLiteral(", ")) + said);
}

void TPlayPage::tellUnplayable() {
    const TSequence& s = *player_->sequence();
    ctx_.dialogs.warning(
        QString::fromLocal8Bit(s.Name().c_str()) +
        QStringLiteral(": these records cannot be played and are left out; the rest plays.\n") +
        QString::fromLocal8Bit(describeUnplayable(s, player_->refusedRecords(), kRefusalsListed).c_str()).trimmed());
}

void TPlayPage::unitReport(Reg r, int unit) {
    if (unit < 1 || unit > kUnits) return;
    rows_->showReport(r, unit);
    if (r == Reg::TAKE || r == Reg::EFFECT) refreshStops(unit);
    if (r == Reg::TAKE && ctx_.editForm.isVisible() && player_->sequence()) {
        const auto& sel = player_->sequence()->SelectionList();
        if (std::any_of(sel.begin(), sel.end(), [unit](const TEffect* e) { return e->Device() == unit; }))
            if (Tlvx7340r* link = ctx_.unitLink(unit)) ctx_.editForm.setTAKE(link->takeCtrl());
    }
}

} // namespace brv
