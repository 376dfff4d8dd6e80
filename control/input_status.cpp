/*
 * Shows the measured signal of the main and preview channels as small text labels. A table gives
 * each channel its label names and registers, so one set of handlers serves both. Every handler
 * reads the current values from the facade instead of taking them from the report. Family and sync
 * reports both control whether the polarities are visible, and each looks at the other's register
 * so that they may arrive in either order.
 */
#include "control/input_status.h"

#include "control/image_items.h"
#include "device/unit_facade.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace brv {

namespace {

// What the two rows name and register differently, in Field order.
struct ChannelSpec {
    // Object names in Field order; the constructor picks them by field index.
    std::array<const char*, TInputStatus::kFieldCount> names;
    Reg family, signal, outOfRange, sync, hPolarity, vPolarity, interlace, lineDuration, frameDuration;
};
// Indexed by Channel, so the main entry must come first.
constexpr ChannelSpec kChannels[] = {
    {{"Label_status_ifamm", "label_Freq_ligne_main", "freq_trame_main", "Label_entrelacer_main", "StaticText9",
      "Label_IHPOLM", "Label_IVPOLM", "Label_IPSIGM", "Label_IOORM", "Label_ISYNCM"},
     Reg::IFAMM,
     Reg::IPSIGM,
     Reg::IOORM,
     Reg::ISYNCM,
     Reg::IHPOLM,
     Reg::IVPOLM,
     Reg::IINTM,
     Reg::ILDM,
     Reg::IFDM},
    {{"Label_status_ifamp", "label_Freq_ligne_prev", "freq_trame_prev", "Label_entrelacer_prev", "StaticText9_prev",
      "Label_IHPOLP", "Label_IVPOLP", "Label_IPSIGP", "Label_IOORP", "Label_ISYNCP"},
     Reg::IFAMP,
     Reg::IPSIGP,
     Reg::IOORP,
     Reg::ISYNCP,
     Reg::IHPOLP,
     Reg::IVPOLP,
     Reg::IINTP,
     Reg::ILDP,
     Reg::IFDP},
};

// Indexed by the family value: 2 is "NTSC", 28 is "1080i". Repeated names are separate families
// and must keep their places. The length must stay equal to kFamilyEnd.
constexpr const char* kFamilyNames[32] = {
    "no signal", "incompatible signal",
    "NTSC",      "NTSC",
    "NTSC",      "NTSC",
    "PAL",       "PAL",
    "PAL",       "PAL",
    "SECAM",     "B&W",
    "B&W",       "YUV",
    "YUV",       "RGB",
    "RGB",       "VGA1",
    "VGA2",      "VGA3",
    "PLASMA",    "SVGA",
    "MAC",       "XGA",
    "PLASMA",    "MAC",
    "SXGA",      "UXGA",
    "1080i",     "1080i",
    "480p",      "720p",
};
constexpr std::uint32_t kIncompatibleFamily = 1;
constexpr std::uint32_t kFamilyEnd = 32;

// The sync kinds: the caption of the row and the hidden word.
struct SyncKind {
    const char* caption;
    const char* word;
};
// Indexed by the value of the sync register. Kind 0 is the one whose row also shows the H and V
// polarities.
constexpr SyncKind kSyncKinds[] = {
    {"Sync H&V Polarity :", "H & V"},
    {"Composite TTL", "Composite TTL"},
    {"Sync (SOG)", "SOG"},
    {"Composite Analog", "Composite Analog"},
};

} // namespace

QString familyStatusText(std::uint32_t family) {
    if (family >= kFamilyEnd) return {};
    // "incompatible signal" alone stands without the leading spaces.
    const QString name = QString::fromLatin1(kFamilyNames[family]);
    return family == kIncompatibleFamily ? name : QStringLiteral("        ") + name;
}

QString lineRateText(double lineRate) {
    // The unit changes at 1000 Hz: 950 gives "950.0Hz /" and 15625 gives "15.6kHz /".
    if (lineRate >= 1000) return QString::number(lineRate / 1000, 'f', 1) + QStringLiteral("kHz /");
    return QString::number(lineRate, 'f', 1) + QStringLiteral("Hz /");
}

QString frameRateText(double lineRate, std::uint32_t frameLines) {
    // Rounds to the nearest whole Hz: 15625 over 312 lines is 50.08, shown as "50Hz". The caller
    // must not pass 0 lines.
    return QString::number(std::llround(lineRate / frameLines)) + QStringLiteral("Hz");
}

TInputStatus::TInputStatus(TMultiLvx7340r& facade, QGroupBox* box, QGridLayout* grid, std::array<int, 2> nameRows)
    : facade_(facade) {
    // Per channel three short lines under the input name: the family, the
    // rates with the interlace mark, the sync kind with the polarities.
    static constexpr int kLineOf[] = {0, 1, 1, 1, 2, 2, 2};
    // Relies on Main and Preview being 0 and 1, as c indexes the channel table, the labels and
    // nameRows.
    for (int c = Main; c <= Preview; ++c) {
        auto* cell = new QWidget(box);
        auto* column = new QVBoxLayout(cell);
        column->setContentsMargins(0, 0, 0, 4);
        column->setSpacing(0);
        std::array<QHBoxLayout*, 3> lines{};
        for (auto& line : lines) {
            line = new QHBoxLayout;
            line->setSpacing(6);
            column->addLayout(line);
        }
        for (int f = 0; f < kFieldCount; ++f) {
            auto* label = new QLabel(cell);
            label->setObjectName(QString::fromLatin1(kChannels[c].names[static_cast<std::size_t>(f)]));
            labels_[static_cast<std::size_t>(c)][static_cast<std::size_t>(f)] = label;
            // The hidden fields stand last in Field, so this one comparison separates them. They
            // stay out of the layout and take no width, and kLineOf needs entries only for the
            // fields before SignalWord.
            if (f >= SignalWord) label->hide();
            else lines[static_cast<std::size_t>(kLineOf[f])]->addWidget(label);
        }
        for (QHBoxLayout* line : lines) line->addStretch(1);
        // Must run while the shown labels are still unhidden, because a layout leaves explicitly
        // hidden widgets out of its size hint.
        keepWidestWidth(cell, labels_[static_cast<std::size_t>(c)]);
        grid->addWidget(cell, nameRows[static_cast<std::size_t>(c)] + 1, 1, Qt::AlignTop);
    }
}

// The cell is as wide as the widest its lines can be, every text tried
// once, so that the box (and the input buttons and CUT/TAKE beside it) keeps
// its width whatever signal comes in.
void TInputStatus::keepWidestWidth(QWidget* cell, const std::array<QLabel*, kFieldCount>& row) {
    // Gives "1000.0kHz /", since 999.999 rounds up at one decimal; that is one digit more than
    // rates below it need.
    row[LineRate]->setText(lineRateText(999999));
    row[FrameRate]->setText(QStringLiteral("999Hz"));
    row[Interlace]->setText(QStringLiteral("i"));
    row[HPolarity]->setText(QStringLiteral("H+"));
    row[VPolarity]->setText(QStringLiteral("V+"));
    int widest = 0;
    // Captions and families can be tried in separate loops because they stand on different lines,
    // and the cell is as wide as its widest line.
    for (const SyncKind& kind : kSyncKinds) {
        row[SyncCaption]->setText(QString::fromLatin1(kind.caption));
        widest = std::max(widest, cell->sizeHint().width());
    }
    for (std::uint32_t family = 0; family < kFamilyEnd; ++family) {
        row[Family]->setText(familyStatusText(family));
        widest = std::max(widest, cell->sizeHint().width());
    }
    // The trial texts must go, or they would look like measurements until the first reports.
    for (QLabel* label : row) label->clear();
    cell->setMinimumWidth(widest);
}

void TInputStatus::connectTo(const PageWiring& wiring) {
    for (Channel c : {Main, Preview}) {
        const ChannelSpec& s = kChannels[c];
        // Both polarity registers lead to one handler, which rewrites both labels.
        const std::pair<Reg, void (TInputStatus::*)(Channel)> handlers[] = {
            {s.family, &TInputStatus::familyChange},         {s.signal, &TInputStatus::signalChange},
            {s.outOfRange, &TInputStatus::outOfRangeChange}, {s.sync, &TInputStatus::syncChange},
            {s.hPolarity, &TInputStatus::polarityChange},    {s.vPolarity, &TInputStatus::polarityChange},
            {s.interlace, &TInputStatus::interlaceChange},
        };
        for (const auto& [reg, handler] : handlers)
            wiring.onFacadeChange(reg, [this, handler, c](Tlvx7340r*, int) { (this->*handler)(c); });
    }
    // These registers all feed the rate calculation, so they share a handler that recomputes both
    // channels.
    for (Reg r : {Reg::UNIT, Reg::ILDM, Reg::IFDM, Reg::ILDP, Reg::IFDP})
        wiring.onFacadeChange(r, [this](Tlvx7340r*, int) { frequencyChange(); });
}

void TInputStatus::setPolarityVisible(Channel c, bool visible) {
    labels_[c][HPolarity]->setVisible(visible);
    labels_[c][VPolarity]->setVisible(visible);
}

// This lasts until a later family or sync report for the preview channel shows the polarities
// again.
void TInputStatus::hidePreviewPolarity() { setPolarityVisible(Preview, false); }

void TInputStatus::familyChange(Channel c) {
    const ChannelSpec& s = kChannels[c];
    const std::uint32_t family = facade_.get(s.family);
    auto& row = labels_[c];
    const FamilyKind kind = familyKind(family);
    // A family that is neither a picture nor NoPicture hides the rates and the interlace mark but
    // leaves the sync caption and polarities as they are.
    const bool picture = kind == FamilyKind::Video || kind == FamilyKind::Computer;
    if (kind == FamilyKind::NoPicture) {
        row[SyncCaption]->hide();
        setPolarityVisible(c, false);
    } else if (picture) {
        row[SyncCaption]->show();
        // Polarities belong to sync kind 0 only, so the sync register is consulted before they
        // reappear with the picture.
        setPolarityVisible(c, facade_.get(s.sync) == 0);
    }
    for (Field f : {LineRate, FrameRate, Interlace}) row[f]->setVisible(picture);
    // A family of 32 or more keeps the previous text, as the name table has no entry for it.
    if (family < kFamilyEnd) row[Family]->setText(familyStatusText(family));
}

void TInputStatus::signalChange(Channel c) {
    labels_[c][SignalWord]->setText(facade_.get(kChannels[c].signal) != 0 ? QStringLiteral("TRUE")
                                                                          : QStringLiteral("FALSE"));
}

void TInputStatus::outOfRangeChange(Channel c) {
    labels_[c][OutOfRangeWord]->setText(facade_.get(kChannels[c].outOfRange) != 0 ? QStringLiteral(" TRUE ")
                                                                                  : QStringLiteral(" FALSE "));
}

void TInputStatus::syncChange(Channel c) {
    const ChannelSpec& s = kChannels[c];
    const std::uint32_t kind = facade_.get(s.sync);
    auto& row = labels_[c];
    // An unknown kind clears the hidden word and leaves the visible caption and polarities
    // unchanged. The return also guards the table lookups below.
    if (kind >= std::size(kSyncKinds)) {
        row[SyncWord]->clear();
        return;
    }
    if (kind == 0) {
        // Families 0 and 1 are "no signal" and "incompatible signal", so the polarities are not
        // brought back for them.
        if (facade_.get(s.family) > kIncompatibleFamily) setPolarityVisible(c, true);
    } else {
        setPolarityVisible(c, false);
    }
    row[SyncCaption]->setText(QString::fromLatin1(kSyncKinds[kind].caption));
    row[SyncWord]->setText(QString::fromLatin1(kSyncKinds[kind].word));
}

// Only the texts change here; whether they can be seen is left to the family and sync handlers.
void TInputStatus::polarityChange(Channel c) {
    const ChannelSpec& s = kChannels[c];
    labels_[c][HPolarity]->setText(facade_.get(s.hPolarity) != 0 ? QStringLiteral("H+") : QStringLiteral("H-"));
    labels_[c][VPolarity]->setText(facade_.get(s.vPolarity) != 0 ? QStringLiteral("V+") : QStringLiteral("V-"));
}

void TInputStatus::interlaceChange(Channel c) {
    const ChannelSpec& s = kChannels[c];
    QLabel* mark = labels_[c][Interlace];
    if (facade_.get(s.interlace) == 0) {
        // A progressive signal replaces the mark with a blank; the label itself stays in its line.
        mark->setText(QStringLiteral(" "));
        return;
    }
    const std::uint32_t family = facade_.get(s.family);
    // The mark is set for families 13 to 29, from the first "YUV" to the second "1080i".
    if (family > 12 && family < 30) mark->setText(QStringLiteral("i"));
}

void TInputStatus::frequencyChange() {
    const double clock = facade_.freqMeasure();
    for (Channel c : {Main, Preview}) {
        const ChannelSpec& s = kChannels[c];
        const std::uint32_t lineDuration = facade_.get(s.lineDuration);
        // A duration of 0 would divide by zero, so the channel is skipped and keeps its last
        // texts, while the loop still goes on to the other channel.
        if (lineDuration == 0) continue;
        // With a clock of 27000 and a line duration of 1728 the rate is 27000 * 1000 / 1728 =
        // 15625 Hz.
        const double lineRate = clock * 1000 / lineDuration;
        labels_[c][LineRate]->setText(lineRateText(lineRate));
        // The line rate is shown even without a frame duration; only the frame rate needs a
        // non-zero divisor.
        if (const std::uint32_t frameLines = facade_.get(s.frameDuration); frameLines != 0)
            labels_[c][FrameRate]->setText(frameRateText(lineRate, frameLines));
    }
}

} // namespace brv
