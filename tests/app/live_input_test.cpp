// Keys, the wheel and takes on the real window under virtual time with
// emulated units: nothing goes on air from a control that had focus for
// something else, and a take sent right after a preview change is not lost.
#include "app/remote/show_controls.h"
#include "control/image_page.h"
#include "control/input_page.h"
#include "control/multiscreen_page.h"
#include "control/settings_surface.h"
#include "device/command_ledger.h"
#include "tests/gui_support/remote_bench.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include <functional>

namespace brv {
namespace {

// Units with the soft-edge option, so that its page (and its spin boxes)
// shows too.
sim::UnitOptions softEdgeUnits() {
    sim::UnitOptions options = test::EmulatedPorts::fastUnit();
    options.options |= 1;
    return options;
}

struct LiveBench : test::RemoteBench {
    ShowControls show{loop, *window, dialogs, folder.path(), RemoteListen{}};
    LiveBench() : RemoteBench(true, softEdgeUnits()) {
        window->show();
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }
    TSettingsSurface& surface() const { return *window->findChild<TSettingsSurface*>(); }
    // Brings a page under the desk up and into view.
    void showPage(QWidget* page) {
        surface().pageControl1()->setCurrentWidget(page);
        QApplication::processEvents();
    }
    // A key pressed with focus on w, as the operator types it.
    void press(QWidget* w, QKeySequence keys) {
        w->setFocus(Qt::OtherFocusReason);
        QApplication::processEvents();
        EXPECT_TRUE(w->hasFocus()) << w->objectName().toStdString();
        QTest::keySequence(QApplication::focusWidget(), keys);
        loop.advance(600);
    }
};

std::string withoutProbes(std::string wire) {
    std::erase(wire, '?');
    return wire;
}

// A key on a control that uses it changes that control and sends no live
// command; the same key with focus on the desk does its live job.
TEST(LiveKeys, AKeyGoesToTheFocusedControlThatUsesIt) {
    struct Case {
        const char* what;
        std::function<QWidget*(LiveBench&)> focus;
        QKeySequence keys;
        std::function<std::string(QWidget*)> shown; // what the control shows; empty: it cannot change
        const char* live;                           // a live command that must not go out
    } cases[] = {
        {"Space on a check box of the Input page",
         [](LiveBench& b) {
             b.showPage(b.surface().inputPage());
             return b.surface().inputPage()->findChildren<QCheckBox*>().front();
         },
         QKeySequence(Qt::Key_Space),
         [](QWidget* w) { return std::string(static_cast<QCheckBox*>(w)->isChecked() ? "on" : "off"); }, "1L"},
        {"Space on a radio button of the Input page",
         [](LiveBench& b) {
             b.showPage(b.surface().inputPage());
             for (QRadioButton* r : b.surface().inputPage()->findChildren<QRadioButton*>())
                 if (!r->isChecked()) return static_cast<QWidget*>(r);
             return static_cast<QWidget*>(nullptr);
         },
         QKeySequence(Qt::Key_Space),
         [](QWidget* w) { return std::string(static_cast<QRadioButton*>(w)->isChecked() ? "on" : "off"); }, "1L"},
        {"digits in a spin box of the Softedge sheet",
         [](LiveBench& b) {
             QSpinBox* box = b.surface().findChild<QSpinBox*>();
             b.showPage(static_cast<QWidget*>(b.surface().multiscreenPage()));
             return static_cast<QWidget*>(box);
         },
         QKeySequence(Qt::Key_7),
         {},
         "7c"}, // a read-only edit: the digit does nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LiveBench b;
        QWidget* w = c.focus(b);
        ASSERT_NE(w, nullptr);
        const std::string before = c.shown ? c.shown(w) : std::string();
        b.press(w, c.keys);
        const std::string wire = b.wire();
        EXPECT_EQ(wire.find(c.live), std::string::npos) << wire;
        if (c.shown) {
            EXPECT_NE(c.shown(w), before);
        }
    }
}

TEST(LiveKeys, ReturnInAnOpenComboPicksTheItemAndTakesNothing) {
    LiveBench b;
    b.showPage(b.surface().outputPage());
    auto* combo = b.surface().outputPage()->findChild<QComboBox*>("reference_trame_voulue");
    ASSERT_NE(combo, nullptr);
    combo->setFocus();
    const int before = combo->currentIndex();
    combo->showPopup();
    QApplication::processEvents();
    QWidget* list = combo->view();
    ASSERT_TRUE(list->isVisible());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    b.loop.advance(600);
    EXPECT_NE(combo->currentIndex(), before);
    const std::string wire = b.wire();
    EXPECT_NE(wire.find("XR"), std::string::npos) << wire; // the combo's own value
    EXPECT_EQ(wire.find("G"), std::string::npos) << wire;  // no TAKE
}

TEST(LiveKeys, TheLiveKeysWorkWithFocusOnTheDesk) {
    struct Case {
        QKeySequence keys;
        const char* bytes;
    } cases[] = {
        {QKeySequence(Qt::Key_Space), "1L"},
        {QKeySequence(Qt::Key_4), "4c"},
    };
    for (const Case& c : cases) {
        LiveBench b;
        b.press(b.desk().cutButton(), c.keys);
        EXPECT_NE(b.wire().find(c.bytes), std::string::npos) << c.bytes << " " << b.wire();
    }
}

TEST(LiveKeys, EachLiveButtonNamesItsKey) {
    LiveBench b;
    EXPECT_TRUE(b.desk().takeButton()->toolTip().contains("TAKE (Return)"))
        << b.desk().takeButton()->toolTip().toStdString();
    EXPECT_TRUE(b.desk().cutButton()->toolTip().contains("CUT (Space)"));
    EXPECT_TRUE(b.desk().inputButton(3)->toolTip().endsWith("(3)"));
}

// A wheel turn over a control that has no focus writes nothing.
TEST(LiveWheel, AnUnfocusedComboOrBarTakesNoWheel) {
    struct Case {
        const char* what;
        std::function<QWidget*(LiveBench&)> target;
    } cases[] = {
        {"combo on Output",
         [](LiveBench& b) {
             b.showPage(b.surface().outputPage());
             return static_cast<QWidget*>(b.surface().outputPage()->findChild<QComboBox*>("output_format_interne"));
         }},
        {"bar on Image Main",
         [](LiveBench& b) {
             b.showPage(static_cast<QWidget*>(b.surface().imageMainPage()));
             return static_cast<QWidget*>(
                 static_cast<QWidget*>(b.surface().imageMainPage())->findChild<QAbstractSlider*>());
         }},
        {"the T-bar", [](LiveBench& b) { return static_cast<QWidget*>(b.desk().tbar()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LiveBench b;
        QWidget* w = c.target(b);
        ASSERT_NE(w, nullptr);
        b.desk().inputButton(0)->setFocus(); // focus elsewhere
        QApplication::processEvents();
        // The wheel never hands it focus either.
        EXPECT_NE(w->focusPolicy() & Qt::WheelFocus, Qt::WheelFocus);
        const QPointF local = w->rect().center();
        for (int turn = 0; turn < 3; ++turn) {
            QWheelEvent wheel(local, w->mapToGlobal(local), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                              Qt::NoScrollPhase, false);
            QApplication::sendEvent(w, &wheel);
        }
        b.loop.advance(600);
        EXPECT_EQ(withoutProbes(b.wire()), "COM5: COM6:");
    }
}

// Preview then TAKE in the same turn of the event loop: the TAKE waits for
// the units to settle on the new preview, and exactly one goes out.
TEST(LiveTake, PreviewThenTakeAtOnceIsNotLost) {
    LiveBench b;
    b.desk().inputButton(3)->click();
    b.desk().takeButton()->click();
    b.loop.advance(100);
    EXPECT_EQ(withoutProbes(b.wire()), "COM5:3c COM6:3c");
    EXPECT_TRUE(b.desk().takePending());
    b.loop.advance(3000);
    const std::string wire = withoutProbes(b.wire());
    EXPECT_EQ(wire, "COM5:3c1G COM6:3c1G");
    EXPECT_TRUE(b.desk().alarmLine()->isHidden()) << b.desk().alarmLine()->text().toStdString();
    for (int unit : {1, 2}) {
        SCOPED_TRACE(unit);
        const Tlvx7340r* link = b.window->unit(unit);
        EXPECT_FALSE(link->refusal().has_value());
        EXPECT_TRUE(link->takeCtrl() || link->mainChannel() == 3u); // the take runs, or has run
    }
}

// A take the unit refuses: the desk's red line names the unit and what it
// refused until its next take, the ledger notes it, and the remote state
// carries it.
TEST(LiveTake, ARefusedTakeIsSeenOnTheDeskInTheLedgerAndByRemoteClients) {
    LiveBench b;
    Tlvx7340r& link = *b.window->unit(1);
    // A macro that writes the link itself, past the desk's wait: E13.
    link.setPrevChannel(5);
    link.setTakeCtrl(true);
    b.loop.advance(50);
    QLabel* line = b.desk().alarmLine();
    ASSERT_FALSE(line->isHidden());
    EXPECT_TRUE(line->text().contains("refused TAKE (E13)")) << line->text().toStdString();
    EXPECT_EQ(b.hub->state().units[0].refused, "TAKE E13");
    EXPECT_EQ(b.hub->state().units[1].refused, "");
    bool noted = false;
    for (const LedgerLine& l : b.window->commandLedger().lines(1))
        noted = noted || (l.way == LedgerLine::Way::Note && l.text == "refused TAKE: E13");
    EXPECT_TRUE(noted);
    // The next take, through the desk, goes out once the unit is ready.
    b.desk().takeButton()->click();
    b.loop.advance(1000);
    EXPECT_TRUE(line->isHidden()) << line->text().toStdString();
    EXPECT_EQ(b.hub->state().units[0].refused, "");
}

// A unit whose line is still busy with earlier bytes: a live command would
// leave seconds late, so it is refused at once and the desk says so,
// wherever the command comes from.
TEST(LiveBusyLine, ALiveCommandThatWouldLeaveLateIsRefused) {
    struct Case {
        const char* what;
        std::function<void(LiveBench&)> give;
        const char* shown; // on the desk's alarm line
    } cases[] = {
        {"TAKE clicked on the desk", [](LiveBench& b) { b.desk().takeButton()->click(); }, "TAKE not sent"},
        {"Space with focus on the desk",
         [](LiveBench& b) {
             b.desk().cutButton()->setFocus();
             QApplication::processEvents();
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
         },
         "CUT not sent"},
        {"an effect key clicked",
         [](LiveBench& b) { b.window->findChild<QToolButton*>("SpeedButton_Effet2")->click(); },
         "Effect key 2 not sent"},
        {"CUT from the remote layer",
         [](LiveBench& b) {
             const remote::Outcome cut = b.hub->runJson("cut", "");
             EXPECT_EQ(cut.status, 429);
             EXPECT_NE(cut.message.find("unit 2"), std::string::npos) << cut.message;
         },
         "CUT not sent"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LiveBench b;
        Tlvx7340r& link = *b.window->unit(2);
        for (int i = 0; i < 150; ++i) {
            link.setParamChan(static_cast<std::uint32_t>(i % 22));
            link.setPEnableChan(true);
        }
        ASSERT_TRUE(link.lineBusy());
        b.ports.sent.clear();
        c.give(b);
        EXPECT_NE(b.desk().alarmLine()->text().indexOf(c.shown), -1) << b.desk().alarmLine()->text().toStdString();
        EXPECT_TRUE(b.window->findChild<QToolButton*>("SpeedButton_Effet1")->isChecked()) << "the key down stays down";
        b.loop.advance(5000);
        const std::string wire = b.wire();
        for (const char* live : {"L", "G", "0l"}) EXPECT_EQ(wire.find(live), std::string::npos) << live << " " << wire;
        // Once the line has caught up, the desk works again.
        ASSERT_FALSE(link.lineBusy());
        b.desk().cutButton()->click();
        b.loop.advance(10);
        EXPECT_TRUE(b.desk().alarmLine()->isHidden());
    }
}

// An operator's label is text: "&" is no Alt key.
TEST(LiveLabels, AnAmpersandInALabelIsShownAndSelectsNothing) {
    LiveBench b;
    b.window->inputLabels()[3] = "R&D";
    b.window->applyInputLabels();
    QToolButton* button = b.desk().inputButton(3);
    EXPECT_EQ(button->text(), "R&&D"); // drawn as "R&D"
    QTest::keyClick(b.window.get(), Qt::Key_D, Qt::AltModifier);
    b.loop.advance(600);
    EXPECT_EQ(withoutProbes(b.wire()), "COM5: COM6:");
}

} // namespace
} // namespace brv
