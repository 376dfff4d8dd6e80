#include "control/surface_style.h"

#include <QApplication>
#include <QPalette>
#include <QWidget>

namespace brv {

QColor normalColour() { return QApplication::palette().color(QPalette::WindowText); }

void setTextColour(QWidget* widget, const QColor& colour) {
    // Only the groups of an enabled control: the disabled group stays the
    // one the widget inherits, so a disabled control looks disabled.
    QPalette palette = widget->palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
        for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
            palette.setColor(group, role, colour);
    widget->setPalette(palette);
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
    widget->setFont(f);
}

void setBold(QWidget* widget, bool bold) {
    if (!bold) {
        setPlain(widget);
        return;
    }
    QFont f = widget->font();
    f.setBold(true);
    widget->setFont(f);
}

void toggleBold(QWidget* widget) { setBold(widget, isPlain(widget)); }

void setEmphasis(QWidget* widget, int pointSize, bool boldAndUnderlined) {
    QFont f = widget->font();
    f.setPointSize(pointSize);
    f.setBold(boldAndUnderlined);
    f.setUnderline(boldAndUnderlined);
    f.setItalic(false);
    f.setStrikeOut(false);
    widget->setFont(f);
}

} // namespace brv
