#include "ui/surface_style.h"

#include <QApplication>
#include <QFont>
#include <QPalette>
#include <QWidget>

namespace brv {

QColor normalColour() { return QApplication::palette().color(QPalette::WindowText); }

namespace {

constexpr QPalette::ColorGroup kEnabledGroups[] = {QPalette::Active, QPalette::Inactive};
constexpr QPalette::ColorRole kTextRoles[] = {QPalette::WindowText, QPalette::ButtonText, QPalette::Text};

// Reports repeat what the controls show already (every register of a dump,
// from every selected unit): a palette or font handed to the widget is
// resolved against its parents' even when nothing changes, so an unchanged
// one is not handed over at all.
void applyFont(QWidget* widget, const QFont& font) {
    const QFont& now = widget->font();
    if (font == now && font.resolveMask() == now.resolveMask()) return;
    widget->setFont(font);
}

} // namespace

void setTextColour(QWidget* widget, const QColor& colour) {
    // Only the groups of an enabled control: the disabled group stays the
    // one the widget inherits, so a disabled control looks disabled.
    QPalette palette = widget->palette();
    bool same = true;
    for (QPalette::ColorGroup group : kEnabledGroups)
        for (QPalette::ColorRole role : kTextRoles) {
            same = same && palette.isBrushSet(group, role) && palette.color(group, role) == colour;
            palette.setColor(group, role, colour);
        }
    if (!same) widget->setPalette(palette);
}

QColor textColour(const QWidget* widget) { return widget->palette().color(QPalette::Active, QPalette::WindowText); }

bool isPlain(const QWidget* widget) {
    const QFont& f = widget->font();
    return !f.bold() && !f.italic() && !f.underline() && !f.strikeOut();
}

void setPlain(QWidget* widget) {
    QFont f = widget->font();
    f.setBold(false);
    f.setItalic(false);
    f.setUnderline(false);
    f.setStrikeOut(false);
    applyFont(widget, f);
}

void setBold(QWidget* widget, bool bold) {
    if (!bold) {
        setPlain(widget);
        return;
    }
    QFont f = widget->font();
    f.setBold(true);
    applyFont(widget, f);
}

void toggleBold(QWidget* widget) { setBold(widget, isPlain(widget)); }

void setEmphasis(QWidget* widget, int pointSize, bool boldAndUnderlined) {
    QFont f = widget->font();
    f.setPointSize(pointSize);
    f.setBold(boldAndUnderlined);
    f.setUnderline(boldAndUnderlined);
    f.setItalic(false);
    f.setStrikeOut(false);
    applyFont(widget, f);
}

} // namespace brv
