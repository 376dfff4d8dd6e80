#pragma once

#include <QColor>

namespace brv {

// The contrast ratio of two colours, from 1 (the same) to 21 (black on
// white), by the relative luminance of their sRGB channels.
double contrastRatio(const QColor& a, const QColor& b);

// Black or white, whichever reads better on fill: the text colour of the
// coloured records of the sequence grids, which must stay legible on every
// kind's fill in a dark room.
QColor textColourOn(const QColor& fill);

} // namespace brv
