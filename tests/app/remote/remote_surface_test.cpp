// Remote commands on the real window, under virtual time on emulated units:
// each sends exactly what the same click sends, and what the operator could
// not click now is refused with nothing sent.
#include "control/effect_panel.h"
#include "sequencing/play_page.h"
#include "sequencing/player/sequence_player.h"
#include "tests/gui_support/remote_bench.h"

#include <QPushButton>
#include <QSlider>
#include <QToolButton>
#include <gtest/gtest.h>

#include <functional>

namespace brv {
namespace {

using Bench = test::RemoteBench;

struct Case {
    const char* command;
    const char* body;
    std::function<void(Bench&)> click;
    // Brings both benches to where the command means something; what it
    // sends is not compared.
    std::function<void(Bench&)> prepare = {};
};

// A sequence is loaded on the "&Play" tab (its units are those "Stop All
// Holdings" releases) and both units hold a picture (effect 17), so that
// the button shows.
void holdOnBothUnits(Bench& b) {
    b.addShows();
    b.window->pageControl()->setCurrentIndex(Tmainfich::TabPlay);
    b.window->playPage()->playlistPanel()->activate(0);
    for (int unit : {1, 2}) {
        b.window->unit(unit)->setEffect(17);
        b.window->unit(unit)->setPrevChannel(static_cast<std::uint32_t>(2 + unit));
    }
    b.loop.advance(500);
    for (int unit : {1, 2}) b.window->unit(unit)->setTakeCtrl(true);
    b.loop.advance(100);
    EXPECT_TRUE(b.window->playPage()->stopAllHoldingsButton()->isVisibleTo(b.window->playPage()));
    b.ports.sent.clear();
}

TEST(RemoteSurface, EachCommandSendsWhatItsClickSends) {
    const Case cases[] = {
        {"preview", R"({"input":3})", [](Bench& b) { b.desk().inputButton(3)->click(); }},
        {"preview", R"({"input":0})", [](Bench& b) { b.desk().inputButton(0)->click(); }},
        {"cut", "", [](Bench& b) { b.desk().cutButton()->click(); }},
        {"take", "", [](Bench& b) { b.desk().takeButton()->click(); }},
        {"freeze-main", "", [](Bench& b) { b.desk().freezeMainButton()->click(); }},
        {"freeze-preview", "", [](Bench& b) { b.desk().freezePreviewButton()->click(); }},
        {"tbar", R"({"position":100})", [](Bench& b) { b.desk().tbar()->setSliderPosition(100); }}, // a drag
        {"effect-key", R"({"key":2})",
         [](Bench& b) { b.window->effectPanel()->findChild<QToolButton*>("SpeedButton_Effet2")->click(); }},
        {"effect-key", R"({"key":5})",
         [](Bench& b) { b.window->effectPanel()->findChild<QToolButton*>("SpeedButton_extended")->click(); }},
        {"stop-holdings", "", [](Bench& b) { b.window->findChild<QPushButton*>("BStopAll_H")->click(); },
         holdOnBothUnits},
        {"deselect", R"({"unit":2})", [](Bench& b) { b.window->selectionPanel()->box(2)->click(); }},
    };
    for (const Case& c : cases) {
        Bench clicked, remote;
        if (c.prepare) {
            c.prepare(clicked);
            c.prepare(remote);
        }
        c.click(clicked);
        const remote::Outcome outcome = remote.hub->runJson(c.command, c.body);
        EXPECT_EQ(outcome.status, 200) << c.command << ": " << outcome.message;
        // The click itself sends at once: the line's idle polls that follow
        // are no proof that the case compares anything.
        EXPECT_NE(clicked.wire(), "COM5: COM6:") << c.command << " " << c.body;
        for (int ms : {0, 450, 5000}) {
            clicked.loop.advance(ms);
            remote.loop.advance(ms);
            EXPECT_EQ(remote.wire(), clicked.wire()) << c.command << " " << c.body << " after " << ms << " ms";
        }
    }
}

TEST(RemoteSurface, TakeWhileTheUnitsSettleIsHeldAsTheButtonHoldsIt) {
    Bench b;
    ASSERT_TRUE(b.hub->runJson("preview", R"({"input":4})").ok());
    b.loop.advance(10); // the units settle on the new preview: tkev0
    ASSERT_TRUE(b.hub->runJson("take", "").ok());
    EXPECT_TRUE(b.desk().takePending());
    EXPECT_EQ(b.wire().find("1G"), std::string::npos);
    b.loop.advance(450);
    EXPECT_FALSE(b.desk().takePending());
    EXPECT_EQ(b.wire(), "COM5:4c1G COM6:4c1G");
}

TEST(RemoteSurface, WhatCannotBeClickedNowIsRefusedAndSendsNothing) {
    Bench none(false);
    EXPECT_EQ(none.hub->runJson("take", "").status, 409); // "&Configuration" is shown
    none.window->pageControl()->setCurrentIndex(Tmainfich::TabSettings);
    EXPECT_EQ(none.hub->runJson("preview", R"({"input":2})").status, 409); // nothing selected
    EXPECT_EQ(none.hub->runJson("select", R"({"unit":3})").status, 409);   // no unit 3
    EXPECT_EQ(none.wire(), "COM5: COM6:");

    // select brings the "&Settings" tab up, as the operator's click on it.
    none.window->pageControl()->setCurrentIndex(Tmainfich::TabConfiguration);
    EXPECT_TRUE(none.hub->runJson("select", R"({"unit":1})").ok());
    EXPECT_EQ(none.window->pageControl()->currentIndex(), Tmainfich::TabSettings);
    EXPECT_TRUE(none.window->selectionPanel()->checked(1));
    EXPECT_TRUE(none.hub->runJson("select", R"({"unit":1})").ok()); // already: stays selected
    EXPECT_TRUE(none.window->selectionPanel()->checked(1));

    Bench b;
    b.desk().cutButton()->setEnabled(false); // as while a PIP is prepared
    EXPECT_EQ(b.hub->runJson("cut", "").status, 409);
    EXPECT_EQ(b.hub->runJson("play", "").status, 409); // no player on this window
    EXPECT_EQ(b.wire(), "COM5: COM6:");
}

TEST(RemoteSurface, TheStateShowsTheUnitsAndTheirTake) {
    Bench b;
    b.hub->runJson("preview", R"({"input":5})");
    b.loop.advance(450);
    b.hub->runJson("take", "");
    b.loop.advance(100);
    const remote::RemoteState s = b.hub->state();
    ASSERT_GE(s.units.size(), 2u);
    EXPECT_TRUE(s.units[0].connected && s.units[0].selected);
    EXPECT_EQ(s.units[0].preview, 5);
    EXPECT_TRUE(s.units[0].take);
    EXPECT_FALSE(s.units[2].connected);
    EXPECT_EQ(s.inputNames[0], b.window->inputLabels()[0].toStdString());
}

} // namespace
} // namespace brv

namespace brv {
namespace {

TEST(RemotePlayer, LoadPlayAndStopAsThePlayTabDoes) {
    test::RemoteBench b;
    EXPECT_EQ(b.hub->runJson("play", "").status, 409); // nothing loaded
    b.addShows();
    b.dialogs.messages.clear(); // the file dialogs of the adding
    EXPECT_EQ(b.hub->runJson("load", R"({"entry":3})").status, 422);
    ASSERT_TRUE(b.hub->runJson("load", R"({"entry":2})").ok());
    EXPECT_EQ(b.window->pageControl()->currentIndex(), Tmainfich::TabPlay);
    EXPECT_TRUE(b.hub->runJson("load", R"({"entry":2})").ok()); // stays loaded, not unloaded
    remote::PlayerState p = b.hub->state().player;
    EXPECT_EQ(p.sequence, "Main");
    EXPECT_EQ(p.entry, 2);
    EXPECT_EQ(p.playlist, (std::vector<std::string>{"Intro", "Main"}));

    ASSERT_TRUE(b.hub->runJson("play", "").ok());
    EXPECT_TRUE(b.hub->state().player.playing);
    EXPECT_EQ(b.hub->runJson("load", R"({"entry":1})").status, 409);
    EXPECT_EQ(b.hub->runJson("select", R"({"unit":1})").status, 409); // the tab stays on "&Play"
    b.loop.advance(1500);
    EXPECT_EQ(b.unit1->value(Reg::ICHP), 3u); // the record ran
    EXPECT_TRUE(b.hub->runJson("stop", "").ok());
    b.loop.advance(6000);
    EXPECT_FALSE(b.hub->state().player.playing);
    EXPECT_TRUE(b.dialogs.messages.empty()); // no box came up for the remote
}

} // namespace
} // namespace brv
