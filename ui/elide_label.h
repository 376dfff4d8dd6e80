#pragma once

#include <QString>

class QFontMetrics;

namespace brv {

// Shortens an input or unit label to fit `width` pixels, marking the cut
// with "…". A number is never cut: "Composite10" never reads "Composite1",
// another input. A label that ends in a number keeps it and loses letters
// before it ("LECTERN CAM2" becomes "LECT…CAM2", or "LECTERN…2" when the
// last word does not fit); other labels lose their end. What fits is
// returned unchanged; when not even the mark fits, nothing.
QString elideLabel(const QString& text, const QFontMetrics& metrics, int width);

} // namespace brv
