/*
 * Picks black or white for a fill by comparing contrast ratios, built from linearised and weighted
 * colour channels.
 */
#include "ui/readable_text.h"

#include <algorithm>
#include <cmath>

namespace brv {

namespace {

double channel(int value) {
    const double c = value / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double luminance(const QColor& c) {
    return 0.2126 * channel(c.red()) + 0.7152 * channel(c.green()) + 0.0722 * channel(c.blue());
}

} // namespace

double contrastRatio(const QColor& a, const QColor& b) {
    const double la = luminance(a);
    const double lb = luminance(b);
    // Lighter goes over darker, so argument order is irrelevant; 0.05 keeps the divisor above
    // zero.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor textColourOn(const QColor& fill) {
    const QColor black(Qt::black), white(Qt::white);
    // A tie goes to black.
    return contrastRatio(black, fill) >= contrastRatio(white, fill) ? black : white;
}

} // namespace brv
