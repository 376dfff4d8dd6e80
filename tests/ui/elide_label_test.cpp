// Labels shortened to fit a button or a record never change which input
// they name: numbers stay whole, the cut is marked, what fits is unchanged.
#include "ui/elide_label.h"

#include <QFont>
#include <QFontMetrics>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace brv {
namespace {

QStringList numbersIn(const QString& text) {
    QStringList numbers;
    for (const auto& m : QRegularExpression(QStringLiteral("\\d+")).globalMatch(text)) numbers << m.captured();
    return numbers;
}

TEST(ElideLabel, ShortensWithoutEverMisnamingTheInput) {
    QFont font;
    font.setPixelSize(12);
    const QFontMetrics metrics(font);
    struct Case {
        const char* label;
        const char* room; // the width given: what this text needs
    };
    const Case cases[] = {
        {"Composite10", "Composite10"}, // fits: unchanged
        {"Composite10", "Composite1"},  // never "Composite1", another input
        {"LECTERN CAM2", "ECTERN CAM"},
        {"LECTERN CAM2", "LECTERN…"}, // the last word does not fit, its number does
        {"RGB/YUV3", "RGB/Y"},
        {"Black", "Bla"},
        {"10", "1"}, // a number is kept whole or not at all
        {"10", "…"},
        {"SDI", ""},
    };
    for (const Case& c : cases) {
        const QString label = QString::fromUtf8(c.label);
        const int width = metrics.horizontalAdvance(QString::fromUtf8(c.room));
        const QString shown = elideLabel(label, metrics, width);
        SCOPED_TRACE(std::string(c.label) + " in the room of " + c.room + ": " + shown.toStdString());
        EXPECT_LE(metrics.horizontalAdvance(shown), width) << "fits";
        for (const QString& n : numbersIn(shown))
            EXPECT_TRUE(numbersIn(label).contains(n)) << "number " << n.toStdString();
        if (!shown.isEmpty()) {
            EXPECT_EQ(shown.contains(u'…'), shown != label) << "a shortened label says so";
        }
        if (shown.contains(u'…') && !numbersIn(label).isEmpty() && shown != QStringLiteral("…")) {
            EXPECT_EQ(numbersIn(shown), QStringList{numbersIn(label).last()}) << "the input's number is kept";
        }
    }
}

} // namespace
} // namespace brv
