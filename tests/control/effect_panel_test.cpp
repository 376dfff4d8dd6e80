// The effect panel on units over fake ports: what the keys, combos and bars
// send, and what the labels and key captions show.
#include "control/effect_panel.h"

#include "model/effect.h"
#include "tests/gui_support/facade_bench.h"
#include "tests/gui_support/scripted_dialogs.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTabWidget>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

namespace brv {
namespace {

// Combo item numbers. For the items clicked below they are also the effect number sent to the
// unit: item 16 goes out as 16E.
constexpr int kFading = 1;
constexpr int kShadowTitle = 4;
constexpr int kHoldingShadowTitle = 5;
constexpr int kHorWipeLR = 6;
constexpr int kDiamondTC = 14;
constexpr int kDiamondFC = 15;
constexpr int kPip = 16;
constexpr int kHoldingPip = 17;
constexpr int kHoldingPop = 20;

// Two units by default, with unit 1 selected; the tests add unit 2 where they need it.
// bench.sent() returns what went to a unit since the last read and empties it, so successive
// expectations do not overlap. The panel is declared after the bench and the dialogs it was given,
// and so is destroyed before them.
class EffectPanelTest : public ::testing::Test {
protected:
    explicit EffectPanelTest(int units = 2) : bench(units) {
        panel = std::make_unique<TEffectPanel>(bench.facade, dialogs);
        panel->connectTo(bench.wiring);
        // Counts the calls, so a test can tell one call per key click from none or two.
        panel->enableCut = [this] { ++cutEnabled; };
        bench.select({1});
    }

    // The operator picks an item in key n's combo.
    void choose(int n, int item) {
        QComboBox* combo = panel->combo(n);
        combo->setCurrentIndex(item);
        // Qt emits activated for a user's choice and not for setCurrentIndex, so it has to be
        // emitted by hand after the index is set.
        emit combo->activated(item);
    }
    void click(int n) { panel->key(n)->click(); }
    // The operator drags a bar to a position.
    static void drag(QScrollBar* bar, int position) { bar->setSliderPosition(position); }
    QString caption(int n) const { return panel->key(n)->text(); }
    // isHidden() tells whether the group itself was hidden, so it works although most tests never
    // show the panel. isVisible() would be false throughout.
    bool shown(int n, int item) const { return !panel->optionGroup(n, item)->isHidden(); }

    test::FacadeBench bench;
    test::ScriptedDialogs dialogs;
    std::unique_ptr<TEffectPanel> panel;
    int cutEnabled = 0;
};

TEST_F(EffectPanelTest, StartsWithKeyOneDownOnItsItemsAndTheirGroups) {
    // The items keys 1 to 4 start on; several later tests rely on them without setting them again.
    const int items[] = {1, 6, 12, 16};
    const char* captions[] = {"1\r\nFading", "2\r\nHor. Wipe\r\nLeft to Right", "3\r\nVertical Wipe\r\nto Center",
                              "4\r\nPIP"};
    for (int n = 1; n <= 4; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(panel->combo(n)->currentIndex(), items[n - 1]);
        EXPECT_EQ(panel->combo(n)->count(), 20); // no Holding POP until the units have it
        EXPECT_EQ(panel->previousEffectItem(n), items[n - 1]);
        EXPECT_EQ(caption(n), QString::fromLatin1(captions[n - 1]));
        // Exactly one of a key's 21 groups is shown. The group for Holding POP exists even while
        // the combo lacks that item.
        for (int item = 0; item <= kHoldingPop; ++item) EXPECT_EQ(shown(n, item), item == items[n - 1]) << item;
    }
    EXPECT_EQ(panel->downKey(), 1);
    // The four effect keys and the Extended key share one group.
    EXPECT_EQ(panel->keyGroup()->buttons().size(), 5);
    // The combo text ends in a space that the key's caption does not have.
    EXPECT_EQ(panel->combo(1)->itemText(1), QStringLiteral("Fading "));
    EXPECT_EQ(panel->pageOptionEffect()->currentWidget(), panel->optionSheet(1));
    // Durations are held in tenths of a second, so the starting value of 30 reads 3.0s.
    EXPECT_EQ(panel->durationLabel(3, 12)->text(), QStringLiteral("3.0s"));
    EXPECT_EQ(panel->optionLabel(4, kPip, Reg::EFFHMS)->text(), QStringLiteral("Horizontal size.100%"));
    EXPECT_EQ(panel->optionLabel(2, kShadowTitle, Reg::EFFHMP)->text(), QStringLiteral("Intensity 50%"));
}

// The closed combo shows its whole current text, whichever item it stands
// on, "Holding POP" included once the units offer it.
TEST_F(EffectPanelTest, EveryComboShowsItsWholeText) {
    bench.report(1, "OPT2");
    // The combos need their real size and style before the text field can be measured.
    panel->show();
    for (int n = 1; n <= 4; ++n) {
        QComboBox* combo = panel->combo(n);
        // Stops here if the item was not added, since the widest text might then go unmeasured.
        ASSERT_EQ(combo->count(), kHoldingPop + 1);
        for (int item = 0; item < combo->count(); ++item) {
            SCOPED_TRACE(combo->itemText(item).toStdString());
            combo->setCurrentIndex(item);
            QStyleOptionComboBox option;
            // Takes the size, font and state from the combo, so the style computes the same text
            // field as it does when painting.
            option.initFrom(combo);
            option.currentText = combo->currentText();
            const QRect field =
                combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
            EXPECT_GE(field.width(), combo->fontMetrics().horizontalAdvance(combo->currentText()));
        }
        EXPECT_EQ(panel->key(n)->width(), combo->width()) << "the key stands as wide as its combo";
    }
}

TEST(EffectNames, EveryPageNamesAKindAsTheDeskDoes) {
    // The desk's items 0 to 19 are the record kinds of the same device
    // number; the grids, the editor's status line and the Play tab take
    // their wording from kindName, so the two must not drift apart.
    for (int number = 0; number < kHoldingPop; ++number) {
        const std::string_view name = kindName(number);
        // trimmed() drops the trailing space of "Fading ". The length is passed along because a
        // string_view need not end in a null.
        EXPECT_EQ(QString::fromLatin1(kEffectItems[static_cast<std::size_t>(number)].comboText).trimmed(),
                  QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size())));
    }
}

TEST_F(EffectPanelTest, AKeyClickWritesTheEffectAndItsRowsParametersInOrder) {
    struct Case {
        int key;
        int item;
        std::string bytes;
    };
    // The effect number goes out first, then 0l, then the duration as ed where the item sends one,
    // then the other parameters. Items 0, 5 and 17 go out without ed. In 16E0l30ed128eh the effect
    // is 16, the duration 3.0 s and the horizontal position 128, the centre.
    const Case cases[] = {
        {2, kFading, "1E0l30ed"},
        {3, kShadowTitle, "4E0l30ed100es128ev128ex"},
        {4, kHoldingShadowTitle, "5E0l100es128ev128ex"},
        {2, kPip, "16E0l30ed128eh128ev100es100eH128ex128ey200eX200eY"},
        {3, kHoldingPip, "17E0l128eh128ev100es100eH128ex128ey200eX200eY"},
        {1, 0, "0E0l"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        // Puts key 1 down, so that for the other keys the change of item below concerns a key that
        // is up.
        panel->key(1)->click();
        bench.takeAllSent();
        panel->setEffectItem(c.key, c.item); // not the key that is down: nothing goes out yet
        // In the last case key 1 itself is down and its change of item may already write, so
        // silence is expected of the other keys alone.
        if (c.key != 1) {
            EXPECT_EQ(bench.sent(1), "");
        }
        // Drops what that change may have sent, leaving just the click's own bytes to compare.
        bench.takeAllSent();
        const int before = cutEnabled;
        // The last case clicks the key that is already down, which must send its effect again all
        // the same.
        click(c.key);
        EXPECT_EQ(bench.sent(1), c.bytes);
        EXPECT_EQ(bench.sent(2), ""); // not selected
        EXPECT_EQ(panel->downKey(), c.key);
        EXPECT_EQ(cutEnabled, before + 1);
        EXPECT_EQ(panel->pageOptionEffect()->currentWidget(), panel->optionSheet(c.key));
    }
}

TEST_F(EffectPanelTest, AKeyWritesTheBarsOfItsOwnGroupToEverySelectedUnit) {
    // Adds unit 2 to the selection; unit 1 stays selected from the fixture, and so both receive
    // the bytes below.
    bench.select({2});
    panel->setEffectItem(2, kHoldingPip);
    panel->setEffectItem(3, kHoldingPip);
    panel->durationBar(2, kPip)->setValue(90); // another item of the same key: not written
    // setValue moves an option bar without writing, unlike drag(). Otherwise these values would
    // stand in front of 17E in the bytes read below.
    panel->optionBar(2, kHoldingPip, Reg::EFFHPO)->setValue(40);
    panel->optionBar(3, kHoldingPip, Reg::EFFHPO)->setValue(200);
    panel->optionBar(2, kHoldingPip, Reg::EFFVMS)->setValue(7);
    click(2);
    // 40eh and 7eY are the two bars moved for key 2. Neither the 200 from key 3's position bar nor
    // the 90 from the PIP duration may appear.
    const std::string bytes = "17E0l40eh128ev100es100eH128ex128ey200eX7eY";
    EXPECT_EQ(bench.sent(1), bytes);
    EXPECT_EQ(bench.sent(2), bytes);
}

TEST_F(EffectPanelTest, APositionBarWritesAtOnceWhicheverKeyIsDown) {
    choose(2, kPip);
    click(2);
    // Key 3 gets its item while key 2 is down, so the drag below acts on a key that is up.
    panel->setEffectItem(3, kPip);
    bench.takeAllSent();
    drag(panel->optionBar(3, kPip, Reg::EFFVPO), 40);
    // The register goes out alone, without the effect number or the other parameters. The label
    // shows the offset from the centre: 40 - 128 = -88.
    EXPECT_EQ(bench.sent(1), "40ev");
    EXPECT_EQ(panel->optionLabel(3, kPip, Reg::EFFVPO)->text(), QStringLiteral("Vertical position.-88"));
    // A bar of a group that is not shown writes too, each register its own.
    drag(panel->optionBar(1, kHoldingShadowTitle, Reg::EFFHMP), 255);
    drag(panel->optionBar(4, 19, Reg::EFFHMS), 10);
    // Both drags are read together, in the order they were made. Neither changes which key is
    // down.
    EXPECT_EQ(bench.sent(1), "255ex10eX");
    EXPECT_EQ(panel->downKey(), 2);
}

TEST_F(EffectPanelTest, TheDurationButtonsSetTheirBar) {
    struct Case {
        const char* button;
        int key;
        int item;
        int position;
    };
    // The object names follow no single pattern, so each button is tied here to its key, item and
    // position. Positions are tenths of a second: 50 is 5 s.
    const Case cases[] = {
        {"Button_duree5s_holding_pop_4", 4, kHoldingPop, 50},
        {"Button_duree1s_holding_pop_1", 1, kHoldingPop, 10},
        {"p_sec_fading_1", 1, kFading, 10},
        {"c_sec_fading_1", 1, kFading, 50},
        {"Button1", 2, kFading, 10},
        {"Button9", 4, kFading, 50},
        {"Button10", 1, 2, 10},
        {"Button177", 4, 18, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        auto* button = panel->optionsPage()->findChild<QPushButton*>(QString::fromLatin1(c.button));
        ASSERT_NE(button, nullptr);
        button->click();
        EXPECT_EQ(panel->durationBar(c.key, c.item)->value(), c.position);
        // The whole-number division is exact, since the positions in the table are multiples of
        // ten.
        EXPECT_EQ(panel->durationLabel(c.key, c.item)->text(),
                  QString::number(c.position / 10) + QStringLiteral(".0s"));
    }
    EXPECT_EQ(panel->optionsPage()->findChildren<QPushButton*>().size(), 192);
    EXPECT_EQ(panel->optionsPage()->findChildren<QPushButton*>(QStringLiteral("Button178")).size(), 0);
}

TEST_F(EffectPanelTest, ADurationChangeReachesTheUnitsOnlyForTheKeyThatIsDown) {
    // Key 1 is down, so this change on key 3 updates its label and sends nothing.
    panel->durationBar(3, 12)->setValue(70);
    EXPECT_EQ(panel->durationLabel(3, 12)->text(), QStringLiteral("7.0s"));
    EXPECT_EQ(panel->durationLabel(1, kFading)->text(), QStringLiteral("3.0s"));
    EXPECT_EQ(bench.sent(1), "");

    // A bar set to the value it already has reports no change, so nothing is sent although its key
    // is down.
    panel->optionsPage()->findChild<QPushButton*>(QStringLiteral("t_sec_fading_1"))->click(); // already 3.0 s
    EXPECT_EQ(bench.sent(1), "");
    panel->optionsPage()->findChild<QPushButton*>(QStringLiteral("c_sec_fading_1"))->click();
    // A duration change sends the whole effect again, not just 50ed.
    EXPECT_EQ(bench.sent(1), "1E0l50ed");
}

TEST_F(EffectPanelTest, TheDiamondWipesAreRefusedWhenTheUnitsHaveSoftEdgeOrDisagree) {
    struct Case {
        const char* name;
        std::string options1, options2;
        int item;
        bool refused;
    };
    // OPT1 and OPT3 count as having soft edge, OPT0 and OPT2 as not. In the third case neither
    // unit has it, yet the diamond is refused because their options differ.
    const Case cases[] = {
        {"soft edge, to centre", "OPT1", "OPT1", kDiamondTC, true},
        {"soft edge, from centre", "OPT3", "OPT3", kDiamondFC, true},
        {"units disagree", "OPT0", "OPT2", kDiamondTC, true},
        {"no soft edge", "OPT2", "OPT2", kDiamondTC, false},
        {"soft edge, not a diamond", "OPT1", "OPT1", 13, false},
    };
    bench.select({2});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Must come before the reports. The fourth case leaves key 2 on a diamond, and the OPT1
        // report of the fifth would then move it to Fading by itself.
        panel->setEffectItem(2, kHorWipeLR);
        bench.report(1, c.options1);
        bench.report(2, c.options2);
        dialogs.messages.clear();
        choose(2, c.item);
        // A refusal goes back to the item held before, here 6; an accepted choice stays.
        const int kept = c.refused ? kHorWipeLR : c.item;
        EXPECT_EQ(dialogs.texts(),
                  c.refused ? QStringList{QStringLiteral("Diamond effect not available with softedge option")}
                            : QStringList{});
        if (c.refused) {
            EXPECT_EQ(dialogs.messages[0].kind, test::ScriptedDialogs::Kind::Warning);
        }
        EXPECT_EQ(panel->combo(2)->currentIndex(), kept);
        // The remembered item has to match the combo after either outcome, since a stale one would
        // send the next refusal back to the wrong effect.
        EXPECT_EQ(panel->previousEffectItem(2), kept);
        EXPECT_EQ(caption(2), effectKeyCaption(2, kept));
        EXPECT_TRUE(shown(2, kept));
        // Has an effect for refused cases only, where the group of the refused item must not be
        // left showing.
        EXPECT_FALSE(shown(2, c.item) && c.refused);
    }
}

TEST_F(EffectPanelTest, TheSizeLinkMovesThePartnerBarAndWritesBothRegisters) {
    QToolButton* link = panel->sizeLink(4, kPip);
    QScrollBar* vertical = panel->optionBar(4, kPip, Reg::EFFSIZ);
    QScrollBar* horizontal = panel->optionBar(4, kPip, Reg::Efs);
    // The link is a toggle, and sizeLinks() lists the links that are on.
    link->click();
    ASSERT_EQ(panel->sizeLinks(), std::vector<QToolButton*>{link});

    drag(vertical, 150);
    // The bar being dragged writes first and its partner second; dragging the horizontal bar below
    // reverses the order. Key 4 is not down, and the sizes go out regardless.
    EXPECT_EQ(bench.sent(1), "150es150eH");
    EXPECT_EQ(horizontal->value(), 150);
    EXPECT_EQ(panel->optionLabel(4, kPip, Reg::EFFSIZ)->text(), QStringLiteral("Vertical Size.75%"));
    EXPECT_EQ(panel->optionLabel(4, kPip, Reg::Efs)->text(), QStringLiteral("Horizontal Size75%"));

    drag(horizontal, 60);
    EXPECT_EQ(bench.sent(1), "60eH60es");
    EXPECT_EQ(vertical->value(), 60);

    // A link of another group leaves this one alone.
    link->click();
    panel->sizeLink(3, kPip)->click();
    EXPECT_EQ(panel->sizeLinks(), std::vector<QToolButton*>{panel->sizeLink(3, kPip)});
    drag(vertical, 80);
    // Without its link the vertical bar writes its own register alone, and the horizontal bar
    // keeps the 60 from before.
    EXPECT_EQ(bench.sent(1), "80es");
    EXPECT_EQ(horizontal->value(), 60);
}

TEST_F(EffectPanelTest, TheLabelsFollowTheirFormulas) {
    struct Case {
        int key, item;
        Reg reg;
        int position;
        const char* text;
    };
    // Positions show the value minus 128, so 0 to 255 reads -128 to 127. Intensity is a percentage
    // with 255 as full scale. Sizes show half the value, rounded down: 31 gives 15%. The texts
    // differ in spacing and full stops between groups and are compared exactly.
    const Case cases[] = {
        {1, kPip, Reg::EFFHPO, 0, "Horizontal position.-128"},
        {1, kPip, Reg::EFFHPO, 255, "Horizontal position.127"},
        {2, kHoldingPip, Reg::EFFVMP, 128, "Vertical position.0"},
        {3, kShadowTitle, Reg::EFFHMP, 255, "Intensity 100%"},
        {3, kShadowTitle, Reg::EFFHMP, 128, "Intensity 50%"},
        {4, kHoldingShadowTitle, Reg::EFFHMP, 0, "Intensity 0%"},
        {1, kPip, Reg::EFFSIZ, 150, "Vertical Size.75%"},
        {2, kPip, Reg::Efs, 31, "Horizontal Size15%"},
        {2, kHoldingPop, Reg::Efs, 150, "Horizontal Size 75%"},
        {3, 19, Reg::EFFVMS, 0, "Vertical size.0%"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        drag(panel->optionBar(c.key, c.item, c.reg), c.position);
        EXPECT_EQ(panel->optionLabel(c.key, c.item, c.reg)->text(), QString::fromLatin1(c.text));
    }
    // Tenths again: 5 reads 0.5s, keeping its leading zero, and 250 reads 25.0s.
    panel->durationBar(2, 10)->setValue(5);
    EXPECT_EQ(panel->durationLabel(2, 10)->text(), QStringLiteral("0.5s"));
    panel->durationBar(2, 10)->setValue(250);
    EXPECT_EQ(panel->durationLabel(2, 10)->text(), QStringLiteral("25.0s"));
}

TEST_F(EffectPanelTest, TheOptionsReportOffersAndWithdrawsHoldingPop) {
    // Unit 1 alone is selected, so its report decides on its own.
    bench.report(1, "OPT2");
    for (int n = 1; n <= 4; ++n) {
        ASSERT_EQ(panel->combo(n)->count(), 21);
        EXPECT_EQ(panel->combo(n)->itemText(kHoldingPop), QStringLiteral("Holding POP"));
    }
    bench.report(1, "OPT2"); // reported again: still one
    EXPECT_EQ(panel->combo(2)->count(), 21);

    choose(3, kHoldingPop);
    EXPECT_EQ(caption(3), QStringLiteral("3\r\nHolding POP"));
    click(3);
    // Clears what the choice and the click sent, so the bytes read below come from the OPT0
    // report.
    bench.takeAllSent();

    bench.report(1, "OPT0");
    for (int n = 1; n <= 4; ++n) EXPECT_EQ(panel->combo(n)->count(), 20) << n;
    // The item vanishes while key 3 stands on it, so the key falls back to Fading, and combo,
    // caption and option group must follow together.
    EXPECT_EQ(panel->combo(3)->currentIndex(), kFading);
    EXPECT_EQ(caption(3), QStringLiteral("3\r\nFading"));
    EXPECT_TRUE(shown(3, kFading));
    EXPECT_FALSE(shown(3, kHoldingPop));
    EXPECT_EQ(bench.sent(1), "1E0l30ed"); // key 3 is down
    EXPECT_TRUE(dialogs.messages.empty());

    // Units that disagree on their options do not get it.
    bench.select({2});
    // With unit 2 selected as well, an offer from unit 1 alone is not enough and the combos stay
    // at 20 items.
    bench.report(1, "OPT2");
    bench.report(2, "OPT0");
    EXPECT_EQ(panel->combo(1)->count(), 20);
}

TEST_F(EffectPanelTest, TheSoftEdgeOptionMovesDiamondKeysToFadingWithoutAMessage) {
    panel->setEffectItem(2, kDiamondTC);
    panel->setEffectItem(4, kDiamondFC);
    bench.report(1, "OPT1");
    EXPECT_EQ(panel->combo(2)->currentIndex(), kFading);
    EXPECT_EQ(panel->combo(4)->currentIndex(), kFading);
    EXPECT_EQ(caption(4), QStringLiteral("4\r\nFading"));
    // Item 12 is a wipe to the centre but not a diamond, so the option leaves key 3 alone.
    EXPECT_EQ(panel->combo(3)->currentIndex(), 12);
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(EffectPanelTest, TheEffectReportRelabelsOnlyTheKeyThatIsDown) {
    struct Case {
        const char* name;
        std::string unit1, unit2;
        const char* caption;
    };
    // The caption stands only if both units report the item of the key that is down. In the last
    // case they agree on 6, which is key 2's item; key 1 still turns to "?" and key 2 is left as
    // it was.
    const Case cases[] = {
        {"both on the key's item", "EFF1", "EFF1", "1\r\nFading"},
        {"units disagree", "EFF1", "EFF6", "?"},
        {"both on another effect", "EFF6", "EFF6", "?"},
    };
    bench.select({2});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bench.report(1, c.unit1);
        bench.report(2, c.unit2);
        EXPECT_EQ(caption(1), QString::fromLatin1(c.caption));
        EXPECT_EQ(caption(2), QStringLiteral("2\r\nHor. Wipe\r\nLeft to Right"));
    }
}

TEST_F(EffectPanelTest, TheExtendedKeyCaptionComparesEachUnitsOwnExtendedEffect) {
    TEffect pip;
    pip.setEffType(tEffType::PIP);
    // Each unit has its own extended effect, and a null result means it has none. Such a unit is
    // left out of the comparison.
    panel->extendedEffectOf = [&](int unit) -> const TEffect* { return unit == 1 ? &pip : nullptr; };
    int extendedClicks = 0;
    panel->OnExtendedClick = [&] { ++extendedClicks; };
    bench.select({2});
    panel->extendedKey()->click();
    EXPECT_EQ(extendedClicks, 1);
    // 0 stands for the Extended key, as 1 to 4 do for the numbered keys.
    EXPECT_EQ(panel->downKey(), 0);

    bench.report(2, "EFF3"); // unit 2 has no extended effect
    // 16 is the device number of PIP, so unit 1 matches its own effect, and the EFF3 from unit 2
    // does not count.
    bench.report(1, "EFF16");
    EXPECT_EQ(panel->extendedKey()->text(), QStringLiteral("Extended Effect"));
    bench.report(1, "EFF1");
    EXPECT_EQ(panel->extendedKey()->text(), QStringLiteral("?"));
    // Key 1 is no longer down, so the reports do not touch its caption.
    EXPECT_EQ(caption(1), QStringLiteral("1\r\nFading"));
}

TEST_F(EffectPanelTest, WhileATakeRunsTheKeysAreOffAndChangesWaitForTheEnd) {
    panel->setEffectKeysEnabled(false);
    for (int n = 1; n <= 4; ++n) EXPECT_FALSE(panel->key(n)->isEnabled());
    EXPECT_FALSE(panel->extendedKey()->isEnabled());

    // Two changes to the key that is down, both held back while the keys are off.
    panel->durationBar(1, kFading)->setValue(70);
    choose(1, 2);
    EXPECT_EQ(bench.sent(1), "");
    panel->setEffectKeysEnabled(true);
    EXPECT_TRUE(panel->key(1)->isEnabled());
    // The 7.0 s was set on the Fading group, so it is not part of what item 2 sends.
    EXPECT_EQ(bench.sent(1), "2E0l30ed"); // once, with what the key holds now
    // Nothing is waiting any more, so enabling the keys a second time stays silent.
    panel->setEffectKeysEnabled(true);
    EXPECT_EQ(bench.sent(1), "");
}

TEST_F(EffectPanelTest, AfterAScanTheKeyThatIsDownRunsAgain) {
    click(4);
    bench.takeAllSent();
    // Unit 2 joins after the click and has not received the effect; running the key again brings
    // both units to the same state.
    bench.select({2});
    panel->rerunDownKey();
    const std::string pip = "16E0l30ed128eh128ev100es100eH128ex128ey200eX200eY";
    EXPECT_EQ(bench.sent(1), pip);
    EXPECT_EQ(bench.sent(2), pip);

    int extendedClicks = 0;
    panel->OnExtendedClick = [&] { ++extendedClicks; };
    panel->extendedKey()->click();
    panel->rerunDownKey();
    // One call comes from the click and one from the rerun. The panel itself writes nothing for
    // the Extended key and leaves that to the callback.
    EXPECT_EQ(extendedClicks, 2);
    EXPECT_EQ(bench.sent(1), "");
}

} // namespace
} // namespace brv
