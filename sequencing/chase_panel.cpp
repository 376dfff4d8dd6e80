/*
 * Lets the show run on its own clock, follow incoming timecode or send its own, and displays the
 * timecode and its state. Each choice of mode goes through modeChosen, which stops what was
 * running, checks the settings, opens the source or output through callbacks the owner sets, and
 * then starts the follower or the send timer. A second timer redraws the labels. The start time
 * comes either from the typed field or from the loaded playlist entry, which can keep its own.
 */
#include "sequencing/chase_panel.h"

#include "model/line_file.h"
#include "model/sequence.h"
#include "sequencing/player/entry_start.h"
#include "sequencing/player/show_timecode.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

namespace brv {

namespace {

// The order is that of the items in CBChaseFps_: rate() uses the box's index to look up this
// table, and restore and sequenceLoaded go the other way.
constexpr tc::FrameRate kRates[] = {tc::FrameRate::Fps24, tc::FrameRate::Fps25, tc::FrameRate::Fps2997Drop,
                                    tc::FrameRate::Fps30};
// source() casts the box's index to Source, so the order must follow that enum. The texts are also
// what settings() stores and restore looks up, so a renamed entry is no longer found in settings
// saved before.
constexpr const char* kSources[] = {"JACK MIDI", "JACK audio", "Art-Net", "File"};
// mode() casts the index in the same way, so these must stay in the order of Mode.
constexpr const char* kModes[] = {"Own clock", "Chase timecode", "Send timecode"};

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

// The input and the follower both work on *clock_, so the clock must exist before them and is
// reset between modes rather than replaced.
TChasePanel::TChasePanel(EventLoop& loop, TSequencePlayer& player, QWidget* parent)
    : QWidget(parent), loop_(loop), player_(player), clock_(std::make_unique<tc::ChaseClock>(loop)),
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
    // If the named family is not installed, the hint still asks for a fixed-width font, so the
    // digits do not shift as they count.
    big.setStyleHint(QFont::Monospace);
    big.setFamily(QStringLiteral("Monospace"));
    LChaseTimecode_->setFont(big);
    grid->addWidget(LChaseTimecode_, 1, 0);

    CBTimecodeMode_ = new QComboBox(this);
    CBTimecodeMode_->setObjectName(QStringLiteral("CBTimecodeMode"));
    for (const char* m : kModes) CBTimecodeMode_->addItem(QString::fromLatin1(m));
    CBTimecodeMode_->setToolTip(
        QStringLiteral("The show on its own clock, following the timecode of the source, "
                       "or on its own clock sending its timecode (JACK MIDI or Art-Net)"));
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
    // Index 1 is 25 fps in kRates, the rate input_ was built with.
    CBChaseFps_->setCurrentIndex(1);
    CBChaseEntryStart_ = new QCheckBox(QStringLiteral("Keep with entry"), this);
    CBChaseEntryStart_->setObjectName(QStringLiteral("CBChaseEntryStart"));
    CBChaseEntryStart_->setToolTip(QStringLiteral("The loaded playlist entry starts at this time whenever it plays"));
    auto* start = new QHBoxLayout;
    start->addWidget(new QLabel(QStringLiteral("Start :"), this));
    start->addWidget(EChaseStart_);
    grid->addWidget(CBTimecodeMode_, 0, 1);
    grid->addWidget(CBChaseSource_, 0, 2);
    grid->addWidget(EChaseWhere_, 0, 3);
    grid->addLayout(start, 1, 1);
    grid->addWidget(CBChaseFps_, 1, 2);
    grid->addWidget(CBChaseEntryStart_, 1, 3);
    // Brings the address field in line with the first source before anything has been chosen.
    sourceChosen();

    // activated comes from the user's choice and not from setCurrentIndex, so restoring settings
    // or falling back to the own clock does not run modeChosen again.
    connect(CBTimecodeMode_, &QComboBox::activated, this, [this] { modeChosen(); });
    // The address field is adapted first, then the settings are reported, and a running mode is
    // restarted so that it opens the new source.
    connect(CBChaseSource_, &QComboBox::activated, this, [this] {
        sourceChosen();
        settingsChanged();
        if (mode() != Mode::Own) modeChosen();
    });
    connect(EChaseWhere_, &QLineEdit::editingFinished, this, [this] {
        settingsChanged();
        if (mode() != Mode::Own) modeChosen();
    });
    connect(EChaseStart_, &QLineEdit::editingFinished, this, [this] { startEdited(); });
    connect(CBChaseFps_, &QComboBox::activated, this, [this] { startEdited(); });
    // clicked, unlike toggled, is not sent by setChecked, so entryStartClicked and sequenceLoaded
    // can correct the box without writing the entry's file again.
    connect(CBChaseEntryStart_, &QCheckBox::clicked, this, [this](bool on) { entryStartClicked(on); });
    // The sequence passed in is not needed, because sequenceLoaded keeps entryStartUs_ at the
    // value of the loaded one; it is empty when that entry keeps no start.
    follower_->startOf = [this](const TSequence&) { return entryStartUs_; };
    // Left without an interval here, since that depends on the rate; modeChosen sets it when
    // sending starts.
    send_ = loop.createTimer([this] { sendPosition(); });
    show_ = loop.createTimer([this] { showTimecode(); });
    // Ten redraws a second are enough to read, though at 25 fps that skips frames on the label.
    show_->setInterval(100);
    show_->setEnabled(true);
    showTimecode();
}

// The follower and the send timer stop before the source is closed, so neither is still at work
// when it goes.
TChasePanel::~TChasePanel() {
    follower_->setEnabled(false);
    send_->setEnabled(false);
    if (closeSource) closeSource();
}

TChasePanel::Mode TChasePanel::mode() const { return static_cast<Mode>(CBTimecodeMode_->currentIndex()); }

TChasePanel::Source TChasePanel::source() const { return static_cast<Source>(CBChaseSource_->currentIndex()); }

void TChasePanel::sourceChosen() {
    // The file to play, or the address Art-Net is heard on; JACK needs neither.
    const Source s = source();
    EChaseWhere_->setVisible(s == Source::File || s == Source::ArtNet);
    EChaseWhere_->setPlaceholderText(s == Source::File ? QStringLiteral("LTC file (.wav)")
                                                       : QStringLiteral("127.0.0.1"));
    EChaseWhere_->setToolTip(s == Source::File ? QStringLiteral("The WAV file of linear timecode to play")
                                               : QStringLiteral("The address Art-Net timecode is heard on or sent "
                                                                "to; empty for this machine only (127.0.0.1)"));
}

TTimecodeSettings TChasePanel::settings() const {
    return {CBChaseSource_->currentText().toStdString(), EChaseWhere_->text().trimmed().toStdString(),
            startTyped().value_or(tc::Timecode{}), rate()};
}

// Fills in the controls and the follower's start but leaves the mode alone, so nothing is opened.
// Setting the fields from code does not send editingFinished or activated, so the restored values
// are not reported back as a change. A source name that is not in the list leaves the present
// choice.
void TChasePanel::restore(const TTimecodeSettings& s) {
    if (const int i = CBChaseSource_->findText(QString::fromStdString(s.source)); i >= 0)
        CBChaseSource_->setCurrentIndex(i);
    sourceChosen();
    EChaseWhere_->setText(QString::fromStdString(s.where));
    CBChaseFps_->setCurrentIndex(
        static_cast<int>(std::find(std::begin(kRates), std::end(kRates), s.rate) - std::begin(kRates)));
    EChaseStart_->setText(QString::fromStdString(tc::formatTimecode(s.start, s.rate)));
    follower_->setStartUs(tc::toMicroseconds(s.start, s.rate));
}

void TChasePanel::settingsChanged() {
    if (OnSettingsChanged && startTyped()) OnSettingsChanged(settings());
}

// An empty choice has index -1, which the clamp turns into the first rate.
tc::FrameRate TChasePanel::rate() const { return kRates[std::clamp(CBChaseFps_->currentIndex(), 0, 3)]; }

// Parsed at the chosen rate, so the same text has to be judged again when the rate changes; that
// is why the rate box also calls startEdited.
std::optional<tc::Timecode> TChasePanel::startTyped() const {
    return tc::parseTimecode(EChaseStart_->text().trimmed().toStdString(), rate());
}

// Also serves as a restart when the source or its address changes. Everything is stopped and
// closed first, whatever the old mode was, so a failure further down leaves the show on its own
// clock with nothing half open.
void TChasePanel::modeChosen() {
    failure_.clear();
    follower_->setEnabled(false);
    send_->setEnabled(false);
    if (closeSource) closeSource();
    clock_->reset();
    const Mode m = mode();
    if (m != Mode::Own) {
        const auto start = startTyped();
        // An empty string means no error. Each later check runs only while it is still empty, so a
        // bad start or a source that cannot send is caught before anything is opened.
        QString error = start ? QString() : QStringLiteral("the start is not a timecode at this rate");
        if (error.isEmpty() && m == Mode::Send && source() != Source::JackMidi && source() != Source::ArtNet)
            error = QStringLiteral("timecode is sent on JACK MIDI or Art-Net");
        // A callback that was not set counts as success; one that is set returns the reason for a
        // failure, or an empty string.
        const auto& open = m == Mode::Chase ? openSource : openOutput;
        if (error.isEmpty() && open) error = open(source(), EChaseWhere_->text().trimmed(), rate());
        if (!error.isEmpty()) {
            failure_ = error;
            // The box goes back before the label is redrawn, and the label before OnFailed runs,
            // so the owner's handler finds the panel already showing the final state.
            CBTimecodeMode_->setCurrentIndex(static_cast<int>(Mode::Own));
            showTimecode();
            if (OnFailed) OnFailed(error);
            return;
        }
        follower_->setStartUs(tc::toMicroseconds(*start, rate()));
        if (m == Mode::Chase) {
            // Made anew because the rate is handed over at construction.
            input_ = std::make_unique<tc::TimecodeInput>(loop_, *clock_, rate());
            follower_->setEnabled(true);
        } else {
            // Every frame, where the show is on its own clock.
            send_->setInterval(static_cast<int>(tc::frameLengthUs(rate()) / 1000));
            // The interval is cut to whole milliseconds, 41 at 24 fps. The position is worked out
            // from the clock at each tick, so the rounding does not add up.
            send_->setEnabled(true);
            // Sends at once instead of waiting for the first tick.
            sendPosition();
        }
    }
    showTimecode();
}

std::optional<std::int64_t> TChasePanel::sentUs() const {
    return mode() == Mode::Send ? showTimecodeUs(player_, follower_->startUs(), loop_.nowMs()) : std::nullopt;
}

void TChasePanel::sendPosition() {
    // An empty position is passed on as well, so the receiver learns that there is none at the
    // moment. The clock is in milliseconds and the callback takes microseconds.
    if (sendAt) sendAt(sentUs(), loop_.nowMs() * 1000);
}

// An unreadable start turns red and changes nothing else: the follower keeps the last good one.
// With "Keep with entry" ticked, a good one is also written to the entry's file.
void TChasePanel::startEdited() {
    const auto start = startTyped();
    EChaseStart_->setStyleSheet(start ? QString() : QStringLiteral("color: #ff0000"));
    if (!start) return;
    settingsChanged();
    if (CBChaseEntryStart_->isChecked()) entryStartClicked(true);
    else follower_->setStartUs(tc::toMicroseconds(*start, rate()));
}

void TChasePanel::entryStartClicked(bool on) {
    const auto start = startTyped();
    // Without a loaded file there is nowhere to keep a start, and without a readable one nothing
    // to keep, so the tick is taken back.
    if (loadedFile_.empty() || (on && !start)) {
        CBChaseEntryStart_->setChecked(false);
        return;
    }
    try {
        writeEntryStart(loadedFile_, on ? std::optional(TEntryStart{*start, rate()}) : std::nullopt);
    } catch (const EFileError& e) {
        // Shown by the next redraw, at most about 100 ms later, and kept on the label until a mode
        // is chosen again.
        failure_ = QString::fromLocal8Bit(e.what());
        CBChaseEntryStart_->setChecked(false);
        return;
    }
    // Set only after the write went through, so the follower is not given a start that the file
    // does not hold.
    entryStartUs_ = on ? std::optional(tc::toMicroseconds(*start, rate())) : std::nullopt;
    if (!on) follower_->setStartUs(tc::toMicroseconds(*start, rate()));
    else follower_->setStartUs(follower_->startUs());
}

void TChasePanel::sequenceLoaded(const TSequence* s) {
    const std::string file = s ? s->SeqFileName() : std::string();
    // Being told of the same file again must not overwrite a start the user has typed since.
    if (file == loadedFile_) return;
    loadedFile_ = file;
    const auto own = file.empty() ? std::nullopt : readEntryStart(file);
    entryStartUs_ = own ? std::optional(tc::toMicroseconds(own->start, own->rate)) : std::nullopt;
    CBChaseEntryStart_->setEnabled(!file.empty());
    CBChaseEntryStart_->setChecked(own.has_value());
    // An entry without its own start leaves the typed start and rate as they are. Otherwise text
    // and rate are set together, because the text is only right at the rate it was formatted with.
    if (own) {
        EChaseStart_->setText(QString::fromStdString(tc::formatTimecode(own->start, own->rate)));
        CBChaseFps_->setCurrentIndex(
            static_cast<int>(std::find(std::begin(kRates), std::end(kRates), own->rate) - std::begin(kRates)));
    }
}

void TChasePanel::showTimecode() {
    const Mode m = mode();
    // When sending, the label shows the position going out at the chosen rate; otherwise the
    // clock's position at the clock's own rate, which need not be the one in the box.
    const auto position = m == Mode::Send ? sentUs() : clock_->positionUs();
    const tc::FrameRate shownRate = m == Mode::Send ? rate() : clock_->rate();
    LChaseTimecode_->setText(position && m != Mode::Own ? QString::fromStdString(tc::formatTimecode(
                                                              tc::fromMicroseconds(*position, shownRate), shownRate))
                                                        : QStringLiteral("--:--:--:--"));
    // A failure takes the place of the state, and returning here keeps the text below from
    // covering it.
    if (!failure_.isEmpty()) {
        LChaseState_->setText(failure_);
        LChaseState_->setToolTip(failure_);
        LChaseState_->setStyleSheet(QStringLiteral("color: #ff0000"));
        return;
    }
    const StateLook look = m == Mode::Chase  ? lookOf(clock_->state())
                           : m == Mode::Send ? StateLook{"sending", "#0050c0"}
                                             : StateLook{"off", "#808080"};
    LChaseState_->setText(QString::fromLatin1(look.text));
    // Clears the reason that an earlier failure may have left in the tool tip.
    LChaseState_->setToolTip({});
    LChaseState_->setStyleSheet(QStringLiteral("color: %1; font-weight: bold").arg(QLatin1String(look.colour)));
}

} // namespace brv
