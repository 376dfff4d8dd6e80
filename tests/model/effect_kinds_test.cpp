#include "model/effect.h"
#include "model/effect_kinds.h"

#include <gtest/gtest.h>

#include <string>

namespace brv {
namespace {

enum Class : unsigned { None = 0, Holding = 1, Pip = 2, Shadow = 4, Diamond = 8 };

struct KindRow {
    int ordinal;
    int deviceNumber;
    unsigned classes;
    const char* shortName;
    TRgb colour;
};

// Every kind, plus values above the 21 kinds, which behave as CUT for the
// unit and the display and belong to no class.
const KindRow kKinds[] = {
    {0, 0, None, "Cut", {255, 0, 255}},
    {1, 1, None, "Fading", {255, 0, 0}},
    {2, 2, None, "Title", {0, 128, 0}},
    {3, 4, Shadow, "Sh. Title", {0, 128, 128}},
    {4, 6, None, "Hor. Wipe LR", {128, 0, 128}},
    {5, 7, None, "Hor. Wipe RL", {128, 0, 128}},
    {6, 8, None, "Hor. Wipe TC", {192, 192, 192}},
    {7, 9, None, "Hor. Wipe FC", {192, 192, 192}},
    {8, 10, None, "Ver. Wipe Up", {128, 128, 0}},
    {9, 11, None, "Ver. Wipe Dn", {128, 128, 0}},
    {10, 12, None, "Ver. Wipe TC", {192, 192, 192}},
    {11, 13, None, "Ver. Wipe FC", {192, 192, 192}},
    {12, 14, Diamond, "Diamond TC", {0, 255, 0}},
    {13, 15, Diamond, "Diamond FC", {0, 255, 0}},
    {14, 16, Pip, "PIP", {0, 0, 255}},
    {15, 18, Pip, "PIP Fade", {176, 128, 0}},
    {16, 17, Pip | Holding, "H. PIP", {0, 0, 255}},
    {17, 3, Holding, "H. Title", {0, 128, 0}},
    {18, 5, Shadow | Holding, "H. Sh. Title", {0, 128, 128}},
    {19, 19, Pip | Holding, "H. PIP Fade", {176, 128, 0}},
    {20, 20, None, "Stop Holding", {176, 128, 176}},
    {21, 0, None, "Cut", {255, 0, 255}},
    {100, 0, None, "Cut", {255, 0, 255}},
    {255, 0, None, "Cut", {255, 0, 255}},
};

TEST(EffectKinds, DeviceNumberClassesAndDisplayOfEveryKind) {
    for (const KindRow& row : kKinds) {
        SCOPED_TRACE("kind " + std::to_string(row.ordinal));
        TEffect e;
        e.setEffType(static_cast<std::int64_t>(row.ordinal));
        EXPECT_EQ(deviceEffectNumber(e.EffType()), row.deviceNumber);
        EXPECT_EQ(e.isHoldingEffect(), (row.classes & Holding) != 0);
        EXPECT_EQ(e.isPipEffect(), (row.classes & Pip) != 0);
        EXPECT_EQ(e.isShadowEffect(), (row.classes & Shadow) != 0);
        EXPECT_EQ(e.isDiamondEffect(), (row.classes & Diamond) != 0);
        EXPECT_EQ(kindShortName(e), row.shortName);
        EXPECT_EQ(kindColor(e), row.colour);
    }
}

TEST(EffectKinds, DeviceNumberMapsBackToItsKind) {
    for (int k = 0; k < kEffectKindCount; ++k) {
        const auto kind = static_cast<tEffType>(k);
        EXPECT_EQ(kindOfDeviceEffect(deviceEffectNumber(kind)), kind) << "kind " << k;
    }
    for (const std::int64_t outside : {-1LL, 21LL, 256LL, 4294967295LL})
        EXPECT_EQ(kindOfDeviceEffect(outside), tEffType::CUT) << outside;
}

TEST(EffectKinds, HoldingDeviceNumbersAreThoseOfTheHoldingKinds) {
    for (std::int64_t n = -1; n <= 22; ++n) {
        const bool holdingKind = n >= 0 && n <= 20 && isHoldingKind(kindOfDeviceEffect(n));
        EXPECT_EQ(isHoldingEffectNumber(n), holdingKind) << "number " << n;
    }
    EXPECT_TRUE(isHoldingEffectNumber(3));
    EXPECT_TRUE(isHoldingEffectNumber(5));
    EXPECT_TRUE(isHoldingEffectNumber(17));
    EXPECT_TRUE(isHoldingEffectNumber(19));
}

TEST(EffectKinds, StatusNameLeavesTextAloneOutsideZeroToNineteen) {
    struct Case {
        std::int64_t number;
        const char* expected; // text starts as "was"
    };
    const Case cases[] = {{0, "Cut"},
                          {3, "H. Title"},
                          {4, "Shadow Title"},
                          {6, "Hor. Wipe L. To R."},
                          {11, "Vert. Wipe Down"},
                          {15, "Diamond From C."},
                          {19, "H. PIP Fade"},
                          {20, "was"},
                          {21, "was"},
                          {-1, "was"}};
    for (const Case& c : cases) {
        std::string text = "was";
        nameeffect(c.number, text);
        EXPECT_EQ(text, c.expected) << "number " << c.number;
    }
    std::string empty;
    nameeffect(20, empty);
    EXPECT_EQ(empty, "");
}

TEST(EffectKinds, SelectorTextsAreInDeviceNumberOrder) {
    EXPECT_EQ(effectKindRow(0).selectorText, "Cut");
    EXPECT_EQ(effectKindRow(3).selectorText, "Holding Title");
    EXPECT_EQ(effectKindRow(5).selectorText, "Holding Shadow Title");
    EXPECT_EQ(effectKindRow(17).selectorText, "Holding PIP");
    EXPECT_EQ(effectKindRow(20).selectorText, "Stop Holding");
    EXPECT_EQ(effectKindRow(21).selectorText, "Cut");
}

TEST(EffectKinds, LivePreviewShowsTitlesAndPicturesAsTheirHoldingTwins) {
    struct Case {
        tEffType kind;
        int sent;
    };
    const Case cases[] = {{tEffType::TITLE, 3},         {tEffType::SHADOW_TITLE, 5}, {tEffType::PIP, 17},
                          {tEffType::PIP_FADE, 19},     {tEffType::FADDING, 1},      {tEffType::HOLDING_PIP, 17},
                          {tEffType::STOP_HOLDING, 20}, {tEffType::DIAMOND_FC, 15},  {static_cast<tEffType>(42), 0}};
    for (const Case& c : cases)
        EXPECT_EQ(livePreviewEffectNumber(c.kind), c.sent) << "kind " << static_cast<int>(c.kind);
}

} // namespace
} // namespace brv
