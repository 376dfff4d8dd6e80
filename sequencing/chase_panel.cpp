#include "sequencing/chase_panel.h"

#include "model/line_file.h"
#include "model/sequence.h"
#include "sequencing/player/entry_start.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

namespace brv {

namespace {

constexpr tc::FrameRate kRates[] = {tc::FrameRate::Fps24, tc::FrameRate::Fps25, tc::FrameRate::Fps2997Drop,
                                    tc::FrameRate::Fps30};
constexpr const char* kSources[] = {"JACK MIDI", "JACK audio", "Art-Net", "File"};

// The state as shown, and its colour.
struct StateLook {
    const char* text;
    const char* colour;
};
StateLook lookOf(tc::ChaseClock::State s) {
    switch (s) {
    case tc::ChaseClock::State::Running: return {"running", "#008000"};
    case tc::ChaseClock::State::Freewheeling: return {"freewheeling", "#c06000"};
    case tc::ChaseClock::State::Stopped: return {"stopped", "#ff0000"};
    case tc::ChaseClock::State::NoSignal: break;
    }
    return {"no signal", "#808080"};
}

} // namespace

TChasePanel::TChasePanel(EventLoop& loop, TSequencePlayer& player, QWidget* parent)
    : QWidget(parent),
      loop_(loop),
      player_(player),
      clock_(std::make_unique<tc::ChaseClock>(loop)),
      input_(std::make_unique<tc::TimecodeInput>(loop, *clock_, tc::FrameRate::Fps25)),
      follower_(std::make_unique<TChaseFollower>(loop, player, *clock_)) {
    setObjectName(QStringLiteral("ChasePanel"));
    // Two rows, as the show's clocks beside it: the caption with the state
    // over the incoming timecode, and the controls in two short lines.
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(8);
    auto* caption = new QHBoxLayout;
    caption->setSpacing(8);
    caption->addWidget(new QLabel(QStringLiteral("Timecode"), this));
    LChaseState_ = new QLabel(this);
    LChaseState_->setObjectName(QStringLiteral("LChaseState"));
    // A long reason is cut rather than widening the window; its tool tip has it whole.
    LChaseState_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    caption->addWidget(LChaseState_, 1);
    grid->addLayout(caption, 0, 0);
    LChaseTimecode_ = new QLabel(QStringLiteral("--:--:--:--"), this);
    LChaseTimecode_->setObjectName(QStringLiteral("LChaseTimecode"));
    QFont big = LChaseTimecode_->font();
    big.setPointSize(22);
    big.setBold(true);
    big.setStyleHint(QFont::Monospace);
    big.setFamily(QStringLiteral("Monospace"));
    LChaseTimecode_->setFont(big);
    grid->addWidget(LChaseTimecode_, 1, 0);

    CBChase_ = new QCheckBox(QStringLiteral("Chase timecode"), this);
    CBChase_->setObjectName(QStringLiteral("CBChase"));
    CBChaseSource_ = new QComboBox(this);
    CBChaseSource_->setObjectName(QStringLiteral("CBChaseSource"));
    for (const char* s : kSources) CBChaseSource_->addItem(QString::fromLatin1(s));
    EChaseWhere_ = new QLineEdit(this);
    EChaseWhere_->setObjectName(QStringLiteral("EChaseWhere"));
    EChaseWhere_->setFixedWidth(120);
    EChaseStart_ = new QLineEdit(QStringLiteral("00:00:00:00"), this);
    EChaseStart_->setObjectName(QStringLiteral("EChaseStart"));
    EChaseStart_->setFixedWidth(100);
    EChaseStart_->setToolTip(QStringLiteral("Timecode of the loaded sequence's start, HH:MM:SS:FF"));
    CBChaseFps_ = new QComboBox(this);
    CBChaseFps_->setObjectName(QStringLiteral("CBChaseFps"));
    for (tc::FrameRate r : kRates) CBChaseFps_->addItem(QString::fromStdString(tc::frameRateName(r)) + " fps");
    CBChaseFps_->setCurrentIndex(1);
    CBChaseEntryStart_ = new QCheckBox(QStringLiteral("Keep with entry"), this);
    CBChaseEntryStart_->setObjectName(QStringLiteral("CBChaseEntryStart"));
    CBChaseEntryStart_->setToolTip(QStringLiteral("The loaded playlist entry starts at this time whenever it plays"));
    auto* start = new QHBoxLayout;
    start->addWidget(new QLabel(QStringLiteral("Start :"), this));
    start->addWidget(EChaseStart_);
    grid->addWidget(CBChase_, 0, 1);
    grid->addWidget(CBChaseSource_, 0, 2);
    grid->addWidget(EChaseWhere_, 0, 3);
    grid->addLayout(start, 1, 1);
    grid->addWidget(CBChaseFps_, 1, 2);
    grid->addWidget(CBChaseEntryStart_, 1, 3);
    sourceChosen();

    connect(CBChase_, &QCheckBox::clicked, this, [this](bool on) { chaseClicked(on); });
    connect(CBChaseSource_, &QComboBox::activated, this, [this] {
        sourceChosen();
        if (CBChase_->isChecked()) chaseClicked(true);
    });
    connect(EChaseWhere_, &QLineEdit::editingFinished, this, [this] {
        if (CBChase_->isChecked()) chaseClicked(true);
    });
    connect(EChaseStart_, &QLineEdit::editingFinished, this, [this] { startEdited(); });
    connect(CBChaseFps_, &QComboBox::activated, this, [this] { startEdited(); });
    connect(CBChaseEntryStart_, &QCheckBox::clicked, this, [this](bool on) { entryStartClicked(on); });
    follower_->startOf = [this](const TSequence&) { return entryStartUs_; };
    show_ = loop.createTimer([this] { showTimecode(); });
    show_->setInterval(100);
    show_->setEnabled(true);
    showTimecode();
}

TChasePanel::~TChasePanel() {
    follower_->setEnabled(false);
    if (closeSource) closeSource();
}

TChasePanel::Source TChasePanel::source() const { return static_cast<Source>(CBChaseSource_->currentIndex()); }

void TChasePanel::sourceChosen() {
    // The file to play, or the address Art-Net is heard on; JACK needs neither.
    const Source s = source();
    EChaseWhere_->setVisible(s == Source::File || s == Source::ArtNet);
    EChaseWhere_->setPlaceholderText(s == Source::File ? QStringLiteral("LTC file (.wav)") : QStringLiteral("127.0.0.1"));
    EChaseWhere_->setToolTip(s == Source::File ? QStringLiteral("The WAV file of linear timecode to play")
                                               : QStringLiteral("The address Art-Net timecode is heard on; "
                                                                "empty for this machine only (127.0.0.1)"));
}

tc::FrameRate TChasePanel::rate() const { return kRates[std::clamp(CBChaseFps_->currentIndex(), 0, 3)]; }

std::optional<tc::Timecode> TChasePanel::startTyped() const {
    return tc::parseTimecode(EChaseStart_->text().trimmed().toStdString(), rate());
}

void TChasePanel::chaseClicked(bool on) {
    failure_.clear();
    follower_->setEnabled(false);
    if (closeSource) closeSource();
    clock_->reset();
    if (on) {
        const auto start = startTyped();
        QString error = start ? QString() : QStringLiteral("the start is not a timecode at this rate");
        if (error.isEmpty() && openSource)
            error = openSource(source(), EChaseWhere_->text().trimmed(), rate());
        if (!error.isEmpty()) {
            failure_ = error;
            CBChase_->setChecked(false);
            showTimecode();
            if (OnFailed) OnFailed(error);
            return;
        }
        input_ = std::make_unique<tc::TimecodeInput>(loop_, *clock_, rate());
        follower_->setStartUs(tc::toMicroseconds(*start, rate()));
        follower_->setEnabled(true);
    }
    showTimecode();
}

void TChasePanel::startEdited() {
    const auto start = startTyped();
    EChaseStart_->setStyleSheet(start ? QString() : QStringLiteral("color: #ff0000"));
    if (!start) return;
    if (CBChaseEntryStart_->isChecked()) entryStartClicked(true);
    else follower_->setStartUs(tc::toMicroseconds(*start, rate()));
}

void TChasePanel::entryStartClicked(bool on) {
    const auto start = startTyped();
    if (loadedFile_.empty() || (on && !start)) {
        CBChaseEntryStart_->setChecked(false);
        return;
    }
    try {
        writeEntryStart(loadedFile_, on ? std::optional(TEntryStart{*start, rate()}) : std::nullopt);
    } catch (const EFileError& e) {
        failure_ = QString::fromLocal8Bit(e.what());
        CBChaseEntryStart_->setChecked(false);
        return;
    }
    entryStartUs_ = on ? std::optional(tc::toMicroseconds(*start, rate())) : std::nullopt;
    if (!on) follower_->setStartUs(tc::toMicroseconds(*start, rate()));
    else follower_->setStartUs(follower_->startUs());
}

void TChasePanel::sequenceLoaded(const TSequence* s) {
    const std::string file = s ? s->SeqFileName() : std::string();
    if (file == loadedFile_) return;
    loadedFile_ = file;
    const auto own = file.empty() ? std::nullopt : readEntryStart(file);
    entryStartUs_ = own ? std::optional(tc::toMicroseconds(own->start, own->rate)) : std::nullopt;
    CBChaseEntryStart_->setEnabled(!file.empty());
    CBChaseEntryStart_->setChecked(own.has_value());
    if (own) {
        EChaseStart_->setText(QString::fromStdString(tc::formatTimecode(own->start, own->rate)));
        CBChaseFps_->setCurrentIndex(static_cast<int>(std::find(std::begin(kRates), std::end(kRates), own->rate) - std::begin(kRates)));
    }
}

QString TChasePanel::timecodeText() const { return LChaseTimecode_->text(); }
QString TChasePanel::stateText() const { return LChaseState_->text(); }

void TChasePanel::showTimecode() {
    const auto position = clock_->positionUs();
    LChaseTimecode_->setText(position && CBChase_->isChecked()
                                 ? QString::fromStdString(tc::formatTimecode(tc::fromMicroseconds(*position, clock_->rate()), clock_->rate()))
                                 : QStringLiteral("--:--:--:--"));
    if (!failure_.isEmpty()) {
        LChaseState_->setText(failure_);
        LChaseState_->setToolTip(failure_);
        LChaseState_->setStyleSheet(QStringLiteral("color: #ff0000"));
        return;
    }
    const StateLook look = CBChase_->isChecked() ? lookOf(clock_->state()) : StateLook{"off", "#808080"};
    LChaseState_->setText(QString::fromLatin1(look.text));
    LChaseState_->setToolTip({});
    LChaseState_->setStyleSheet(QStringLiteral("color: %1; font-weight: bold").arg(QLatin1String(look.colour)));
}

} // namespace brv
