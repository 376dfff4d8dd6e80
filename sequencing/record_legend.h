#pragma once

#include <QWidget>

namespace brv {

// The key to the sequence grids' colours, on the "Se&quences" tab: one
// swatch per record fill (its kinds in the tool tip, a sample of the
// caption in the colour it is written in), and the frames of a selected
// record and of a group.
class TRecordLegend final : public QWidget {
public:
    explicit TRecordLegend(QWidget* parent = nullptr);
};

} // namespace brv
