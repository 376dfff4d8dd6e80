#pragma once

#include "device/unit_limits.h"

#include <QString>
#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>

class QGridLayout;
class QLabel;

namespace brv {

class TSequencePlayer;

// Where the show is, on the "&Play" tab: the loaded sequence's elapsed and
// remaining time in large type (mm:ss.t), the playlist entry loaded and the
// one Auto load plays next, the next record due (unit, input, kind, in how
// many seconds), and, after Stop, what the stop still waits for; otherwise
// the last record a unit missed while the show followed timecode.
class TShowProgress final : public QWidget {
public:
    static constexpr int kInputs = kInputCount;

    TShowProgress(const TSequencePlayer& player, const std::array<QString, kInputs>& inputLabels,
                  std::function<QString(int unit)> unitName, QWidget* parent = nullptr);

    // Shows the player's state now.
    void refresh();
    // Another indication of the show's time, between the clocks and the lines.
    void addBesideClocks(QWidget* w);
    // The record a unit missed, said until the next one (empty: none).
    void setMissed(const QString& text);

    // "mm:ss.t" of a count of ticks (tenths of a second); negative counts as 0.
    static QString clockText(std::int64_t ticks);

    QLabel* elapsed() const { return elapsed_; }
    QLabel* remaining() const { return remaining_; }
    QLabel* entries() const { return entries_; }
    QLabel* nextRecord() const { return next_; }
    QLabel* status() const { return status_; }

private:
    const TSequencePlayer& player_;
    const std::array<QString, kInputs>& inputLabels_;
    std::function<QString(int unit)> unitName_;
    QLabel* elapsed_ = nullptr;
    QLabel* remaining_ = nullptr;
    QLabel* entries_ = nullptr;
    QLabel* next_ = nullptr;
    QLabel* status_ = nullptr;
    QGridLayout* grid_ = nullptr;
    QString missed_;

    QString entriesText() const;
    QString nextRecordText() const;
    QString statusText() const;
    QString entryName(int n) const;
};

} // namespace brv
