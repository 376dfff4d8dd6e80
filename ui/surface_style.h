#pragma once

#include <QColor>

class QWidget;

namespace brv {

// The colours of the live surface: green marks the current or pending state,
// red an active take or cut, blue that the selected units disagree.
inline const QColor kGreen{0, 128, 0};
inline const QColor kRed{255, 0, 0};
inline const QColor kMixed{0, 0, 255};

// The normal text colour: the palette's window text.
QColor normalColour();

// The text colour of a label, button or combo box while it is enabled
// (every text role of its palette's active and inactive groups; a disabled
// control keeps the disabled colours), and that colour.
void setTextColour(QWidget* widget, const QColor& colour);
QColor textColour(const QWidget* widget);

// Font helpers. Plain: neither bold, italic, underlined nor struck out.
bool isPlain(const QWidget* widget);
void setPlain(QWidget* widget);
void setBold(QWidget* widget, bool bold);
// A blink step: a plain font turns bold, any other style turns plain.
void toggleBold(QWidget* widget);
// Size, bold and underline at once, as the transition keys are drawn.
void setEmphasis(QWidget* widget, int pointSize, bool boldAndUnderlined);

} // namespace brv
