// The text on every kind's record fill reads at a contrast of at least
// 4.5 : 1 (black on the purple wipes was 2.2 : 1).
#include "model/effect_kinds.h"
#include "ui/readable_text.h"

#include <gtest/gtest.h>

namespace brv {
namespace {

TEST(ReadableText, EveryRecordFillGetsLegibleText) {
    for (const TEffectKindRow& row : kEffectKindRows) {
        const QColor fill(row.colour.r, row.colour.g, row.colour.b);
        SCOPED_TRACE(std::string(row.selectorText) + " on " + fill.name().toStdString());
        EXPECT_GE(contrastRatio(textColourOn(fill), fill), 4.5);
    }
    EXPECT_NEAR(contrastRatio(Qt::black, Qt::white), 21.0, 0.01);
    EXPECT_NEAR(contrastRatio(Qt::black, QColor(128, 0, 128)), 2.2, 0.05) << "the old text on the wipes";
}

} // namespace
} // namespace brv
