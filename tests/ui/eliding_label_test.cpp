// A label of the status boxes and rows asks for its width whatever the text
// (a long input name never widens its box) and draws the text shortened
// without cutting a number, the whole text in its tool tip.
#include "ui/eliding_label.h"

#include <QApplication>
#include <QHelpEvent>
#include <QToolTip>
#include <gtest/gtest.h>

namespace brv {
namespace {

TEST(ElidingLabel, KeepsItsWidthAndShowsTheWholeTextOnlyInItsToolTip) {
    TElidingLabel label(80);
    label.setText(QStringLiteral("RGB/YUV3"));
    const QSize shortHint = label.sizeHint();
    label.setText(QStringLiteral("STAGE LEFT WIDE CAMERA 12"));
    EXPECT_EQ(label.sizeHint(), shortHint) << "the text does not widen the label";
    label.resize(label.sizeHint());
    const QString shown = label.shownText();
    EXPECT_TRUE(shown.contains(u'…')) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith(QStringLiteral("12"))) << shown.toStdString();
    EXPECT_EQ(label.text(), QStringLiteral("STAGE LEFT WIDE CAMERA 12"));

    label.show();
    QHelpEvent help(QEvent::ToolTip, QPoint(5, 5), label.mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(&label, &help);
    EXPECT_EQ(QToolTip::text(), label.text());
}

} // namespace
} // namespace brv
