#pragma once

#include "control/page_wiring.h"

#include <QString>

#include <array>
#include <cstdint>

class QGridLayout;
class QGroupBox;
class QLabel;
class QWidget;

namespace brv {

class TMultiLvx7340r;
class Tlvx7340r;

// The measurements of the "Input Status" box, beside the input names of the
// switching desk: per channel the family, the line and frame rates, the
// interlace mark, the sync kind and the sync polarities. The signal-present,
// out-of-range and sync-kind words are kept in hidden labels.
class TInputStatus {
public:
    enum Channel : std::uint8_t { Main, Preview };
    enum Field : std::uint8_t {
        Family,
        LineRate,
        FrameRate,
        Interlace,
        SyncCaption,
        HPolarity,
        VPolarity, // shown
        SignalWord,
        OutOfRangeWord,
        SyncWord, // hidden
        kFieldCount
    };

    // The labels go into the box's grid, each channel's under its input
    // name (column 1 of the row after the name's).
    TInputStatus(TMultiLvx7340r& facade, QGroupBox* box, QGridLayout* grid, std::array<int, 2> nameRows);

    void connectTo(const PageWiring& wiring);

    QLabel* label(Channel c, Field f) const { return labels_[c][f]; }

    // The preview input is Black: its polarities are not shown.
    void hidePreviewPolarity();

    // Facade change handlers of one channel.
    void familyChange(Channel c);
    void signalChange(Channel c);
    void outOfRangeChange(Channel c);
    void syncChange(Channel c);
    void polarityChange(Channel c);
    void interlaceChange(Channel c);
    // The measurement clock or a line or frame duration of either channel.
    void frequencyChange();

private:
    TMultiLvx7340r& facade_;
    std::array<std::array<QLabel*, kFieldCount>, 2> labels_{};

    void setPolarityVisible(Channel c, bool visible);
    static void keepWidestWidth(QWidget* cell, const std::array<QLabel*, kFieldCount>& row);
};

// The status text of an input family 0 to 31 (with its leading spaces), or
// an empty text for a family above 31.
QString familyStatusText(std::uint32_t family);
// "48.2kHz /" or "950.0Hz /" for a line rate in Hz.
QString lineRateText(double lineRate);
// The frame rate in whole Hz, "60Hz", for a line rate and the lines of a frame.
QString frameRateText(double lineRate, std::uint32_t frameLines);

} // namespace brv
