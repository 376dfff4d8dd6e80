// The edit-effect dialog lent to the "Extended" page: its mode, and in a
// live edit the writes to the units of the current screen's wall and the
// "Take" kept in step with that unit.
#include "app/extended_editing.h"

#include "sequencing/edit_effect_form.h"
#include "tests/control/wall_fixture.h"

#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace brv {
namespace {

class ExtendedEditingTest : public ::testing::Test, protected test::WallBench {
protected:
    static constexpr int kUnits = 3;

    ExtendedEditingTest() : WallBench(kUnits) {
        form = std::make_unique<TEditEffectForm>(dialogs);
        editing = std::make_unique<TExtendedEditing>(*page, *form, labels, [] { return true; });
        editing->connectTo(wiring);
        selectUnits({1, 2, 3});
    }
    ~ExtendedEditingTest() override {
        editing.reset();
        form.reset();
    }

    QPoint centre(int column) const { return page->grid()->cellRect(column).center(); }
    // Double clicks a column; whileOpen runs inside the dialog, which it
    // must close.
    void editColumn(int column, std::function<void()> whileOpen) {
        QTimer::singleShot(0, [this, whileOpen] {
            ASSERT_TRUE(form->isVisible());
            whileOpen();
            if (form->isVisible()) form->reject();
        });
        QTest::mouseDClick(page->grid(), Qt::LeftButton, {}, centre(column));
    }

    std::unique_ptr<TEditEffectForm> form;
    std::unique_ptr<TExtendedEditing> editing;
};

TEST_F(ExtendedEditingTest, TheModeFollowsTheKeyAndTheScreensOption) {
    report(2, "OPT1");
    struct Case {
        bool keyDown;
        int column;
        tMode mode;
    };
    const Case cases[] = {
        {false, 0, tMode::ASYNC},
        {false, 1, tMode::ASYNC_SE},
        {true, 0, tMode::SYNC},
        {true, 1, tMode::SYNC_SE},
    };
    for (const Case& c : cases) {
        if (c.keyDown) QTest::mouseClick(panel->extendedKey(), Qt::LeftButton);
        tMode seen = tMode::VIEW;
        editColumn(c.column, [this, &seen] { seen = form->Mode(); });
        EXPECT_EQ(seen, c.mode) << c.column << c.keyDown;
    }
    // A preset is edited in the plain mode whatever the units have.
    tMode seen = tMode::VIEW;
    QTimer::singleShot(0, [this, &seen] {
        seen = form->Mode();
        form->reject();
    });
    QTest::mousePress(page->effectKey(2), Qt::RightButton);
    EXPECT_EQ(seen, tMode::ASYNC);
}

TEST_F(ExtendedEditingTest, ALiveEditDrivesTheWallOfTheCurrentScreen) {
    selectScreens(0, 1);
    QTest::mouseClick(page->mergeButton(), Qt::LeftButton);
    report(1, "ch4");
    QTest::mouseClick(panel->extendedKey(), Qt::LeftButton);
    takeAllSent();

    std::string duringEdit1, duringEdit2, duringEdit3;
    bool takeShown = false;
    editColumn(1, [&] {
        QTest::mouseClick(form->displayButton(), Qt::LeftButton); // sends the whole effect
        duringEdit1 = sent(1);
        duringEdit2 = sent(2);
        duringEdit3 = sent(3);
        report(2, "TAKE1"); // the unit of the current screen
        takeShown = form->takeButton()->isChecked();
        report(3, "TAKE0"); // another unit: the dialog keeps its state
        takeShown = takeShown && form->takeButton()->isChecked();
        QTest::mouseClick(form->okButton(), Qt::LeftButton);
    });
    // The kind's own number (CUT), the preview input twice, the duration;
    // no effect address. Unit 2's preview input is 0: the dialog shows it.
    EXPECT_EQ(duringEdit1, "0E0c0c5ed");
    EXPECT_EQ(duringEdit2, "0E0c0c5ed");
    EXPECT_EQ(duringEdit3, "");
    EXPECT_TRUE(takeShown);
    // After OK the Extended key's load runs: every unit its own effect.
    EXPECT_EQ(sent(1), "1l0E5ed");
    EXPECT_EQ(sent(2), "2l0E5ed");
    EXPECT_EQ(sent(3), "0l0E5ed");
}

} // namespace
} // namespace brv
