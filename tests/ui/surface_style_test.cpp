// The surface's text colours: an enabled control shows the colour it was
// given, a disabled one (itself or through its parent) looks disabled.
#include "ui/surface_style.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace brv {
namespace {

struct Control {
    const char* kind;
    std::function<QWidget*(QWidget* parent)> make;
    QPalette::ColorRole role; // the role its text is drawn with
};

TEST(SurfaceStyleTest, ADisabledControlDoesNotShowItsTextColour) {
    const Control controls[] = {
        {"push button", [](QWidget* p) { return new QPushButton(QStringLiteral("CUT"), p); }, QPalette::ButtonText},
        {"tool button", [](QWidget* p) { return new QToolButton(p); }, QPalette::ButtonText},
        {"label", [](QWidget* p) { return new QLabel(QStringLiteral("MAIN:"), p); }, QPalette::WindowText},
        {"combo box", [](QWidget* p) { return new QComboBox(p); }, QPalette::Text},
    };
    const QColor disabledText = QApplication::palette().color(QPalette::Disabled, QPalette::ButtonText);
    for (const Control& c : controls) {
        for (const QColor& colour : {kGreen, kRed, kMixed, normalColour()}) {
            SCOPED_TRACE(std::string(c.kind) + " " + colour.name().toStdString());
            QWidget parent;
            QWidget* w = c.make(&parent);
            setTextColour(w, colour);
            EXPECT_EQ(textColour(w), colour);
            EXPECT_EQ(w->palette().color(QPalette::Active, c.role), colour);
            EXPECT_EQ(w->palette().color(QPalette::Inactive, c.role), colour);

            w->setEnabled(false);
            const QColor shown = w->palette().color(w->palette().currentColorGroup(), c.role);
            EXPECT_EQ(w->palette().currentColorGroup(), QPalette::Disabled);
            EXPECT_NE(shown, w->palette().color(QPalette::Active, c.role));
            EXPECT_EQ(w->palette().color(QPalette::Disabled, QPalette::ButtonText), disabledText);

            // Disabled with its whole page, as during a unit scan.
            w->setEnabled(true);
            parent.setEnabled(false);
            EXPECT_EQ(w->palette().currentColorGroup(), QPalette::Disabled);
            EXPECT_EQ(w->palette().color(QPalette::Disabled, QPalette::ButtonText), disabledText);
        }
    }
}

} // namespace
} // namespace brv
