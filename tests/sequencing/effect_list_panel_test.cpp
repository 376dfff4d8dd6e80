/*
 * Runs the effect list panel inside the whole main window and checks that its list, its list box
 * and its files agree. Modal dialogs are served by zero timers queued before the call that opens
 * them, and file dialogs take their paths from dialogs.fileAnswers in order. Lists are prepared on
 * disk with writeList or built with add(). The path of a saved list passes through BRV7340r.ini,
 * where the next start() finds it.
 */
#include "tests/gui_support/shell_fixture.h"

#include "model/effect_list.h"
#include "sequencing/edit_effect_form.h"
#include "sequencing/effect_list_panel.h"
#include "sequencing/name_form.h"
#include "sequencing/sequence_editor.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

namespace brv::test {
namespace {

class EffectListTest : public ShellTest {
protected:
    // Goes through window at each call and keeps no pointer, so it needs start() first and follows
    // a window that a second start() puts in place.
    TEffectListPanel* panel() { return window->sequenceEditor()->effectListPanel(); }
    QListWidget* box() { return panel()->listBox(); }
    QStringList names() {
        QStringList out;
        for (int i = 0; i < box()->count(); ++i) out << box()->item(i)->text();
        return out;
    }
    // Adds a named effect: the naming dialog gets the name, then the edit
    // dialog runs whileEditing and closes.
    void add(const QString& name, std::function<void(TEditEffectForm&)> whileEditing) {
        TNameForm* names = window->nameForm();
        TEditEffectForm* form = window->editEffectForm();
        // Fires in the naming dialog's event loop, which starts only inside the call at the end of
        // this method.
        QTimer::singleShot(0, names, [names, form, name, whileEditing] {
            QTest::keyClicks(names->edit(), name);
            // Queued before the click on Ok, because the edit dialog opens once the naming dialog
            // has closed and then blocks in a loop of its own. whileEditing has to close it, or
            // the call below does not return.
            QTimer::singleShot(0, form, [form, whileEditing] { whileEditing(*form); });
            names->okButton()->click();
        });
        panel()->BSeqAddEffectClick();
    }
    void writeList(const QString& file, QStringList itemNames) {
        // Uses the model class alone, so it works before start(), when a test needs the file to be
        // there already.
        TEffectList list;
        for (const QString& n : itemNames) {
            auto e = std::make_unique<TEffect>();
            e->setName(n.toStdString());
            list.Add(std::move(e));
        }
        list.setListFileName(path(file).toStdString());
        // writeFile takes no path and uses the name set just before. A failed assertion leaves
        // only this helper; the test that called it goes on.
        ASSERT_TRUE(list.writeFile());
    }
};

TEST_F(EffectListTest, AddSpotThenAClickUsesItAsTheTemplate) {
    start();
    add("Spot", [](TEditEffectForm& f) {
        EXPECT_EQ(f.Mode(), tMode::EDIT);
        f.kindSelector()->setCurrentIndex(16);
        // setCurrentIndex does not emit activated, which Qt keeps for a choice by the user, so the
        // test sends it to have the form take the new kind.
        emit f.kindSelector()->activated(16);
        f.bar("ScrollHSize")->setValue(150);
        f.okButton()->click();
    });
    // Stops here when the list is empty, as the lines below read item 0.
    ASSERT_EQ(names(), QStringList{"Spot"});
    EXPECT_EQ(panel()->effectList().item(0).EffType(), tEffType::PIP);
    EXPECT_EQ(panel()->effectList().item(0).HSIZE(), 150);
    EXPECT_EQ(panel()->effectList().item(0).Name(), "Spot");

    // Cancel still adds the effect, with the construction values.
    add("Plain", [](TEditEffectForm& f) { f.cancelButton()->click(); });
    EXPECT_EQ(names(), (QStringList{"Spot", "Plain"}));
    EXPECT_EQ(panel()->effectList().item(1).EffType(), tEffType::CUT);

    // A naming dialog closed without "Ok" adds nothing, even with a name typed.
    QTimer::singleShot(0, window->nameForm(), [this] {
        QTest::keyClicks(window->nameForm()->edit(), "Typed");
        window->nameForm()->reject();
    });
    panel()->BSeqAddEffectClick();
    EXPECT_EQ(box()->count(), 2);
}

// The operator types at the keyboard, wherever the focus is: after a first
// name closed with a mouse click on Ok, the second name must still reach
// the field (its space once pressed Ok, and the letters were lost).
TEST_F(EffectListTest, TheNameFieldTakesTheTypingAtEveryOpeningAndCancelAddsNothing) {
    start();
    TNameForm* naming = window->nameForm();
    TEditEffectForm* form = window->editEffectForm();
    struct Case {
        QString typed;
        bool cancel; // close with Cancel, else Enter (the first time a click on Ok)
    };
    // The three ways to close, one each: a mouse click on Ok for the first name, Enter for the
    // second, Cancel for the third.
    const Case cases[] = {{"Spot", false}, {"Fade LECTERN", false}, {"Wipe", true}};
    bool first = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        // c and first are captured by reference, which holds because the dialog runs this before
        // BSeqAddEffectClick returns.
        QTimer::singleShot(0, naming, [&, naming, form] {
            // The widget of the dialog that takes the keyboard.
            QWidget* focus = naming->focusWidget();
            EXPECT_EQ(focus, naming->edit()) << "the typing goes to the name";
            QTest::keyClicks(focus ? focus : naming, c.typed);
            // Closes the edit dialog that follows an accepted name. Rejecting it does not take the
            // new effect away, so "Spot" and "Fade LECTERN" both remain in the list.
            QTimer::singleShot(0, form, [form] { form->reject(); });
            if (c.cancel) QTest::mouseClick(naming->cancelButton(), Qt::LeftButton);
            else if (first) QTest::mouseClick(naming->okButton(), Qt::LeftButton);
            else if (QWidget* now = naming->focusWidget()) QTest::keyClick(now, Qt::Key_Return);
            // A way out when the key or click did not close the dialog: the test then fails on the
            // names instead of hanging in the modal loop.
            if (naming->isVisible()) naming->reject();
        });
        panel()->BSeqAddEffectClick();
        first = false;
    }
    EXPECT_EQ(names(), (QStringList{"Spot", "Fade LECTERN"}));
}

TEST_F(EffectListTest, DeleteTwoOfThreeSelectsTheFirstLeft) {
    writeList("three.ebx", {"A", "B", "C"});
    start();
    panel()->loadAtStartUp(path("three.ebx"));
    // Rows 0 and 2, not neighbours: once A is gone, C moves from row 2 to row 1, so removing by
    // the old row numbers would miss it.
    box()->item(0)->setSelected(true);
    box()->item(2)->setSelected(true);
    QTest::keyClick(box(), Qt::Key_Delete);
    EXPECT_EQ(names(), QStringList{"B"});
    // The model is checked beside the box, because both must lose the same entries.
    ASSERT_EQ(panel()->effectList().Count(), 1);
    EXPECT_EQ(panel()->effectList().item(0).Name(), "B");
    EXPECT_TRUE(box()->item(0)->isSelected());
    EXPECT_EQ(box()->currentRow(), 0);
}

TEST_F(EffectListTest, DoubleClickEditsTheCurrentItemNameKept) {
    writeList("one.ebx", {"Wash"});
    start();
    panel()->loadAtStartUp(path("one.ebx"));
    box()->setCurrentRow(0);
    TEditEffectForm* form = window->editEffectForm();
    QTimer::singleShot(0, form, [form] {
        form->durationBar()->setValue(40);
        form->okButton()->click();
    });
    // The slot is called directly and works on the current row, which is why row 0 was made
    // current above.
    panel()->VisualEffectListBoxDblClick();
    EXPECT_EQ(panel()->effectList().item(0).Dur(), 40);
    EXPECT_EQ(panel()->effectList().item(0).Name(), "Wash");
}

TEST_F(EffectListTest, SavedPathIsKeptAndReloadedAtStartUp) {
    start();
    add("Spot", [](TEditEffectForm& f) { f.okButton()->click(); });
    // Given without an extension: the file becomes palette.ebx, while the list's name stays
    // "palette".
    dialogs.fileAnswers = {path("palette")};
    panel()->BSaveListClick();
    EXPECT_EQ(QString::fromStdString(panel()->effectList().listName()), "palette");
    // Checked before the window closes, so the path must be stored by the save itself.
    EXPECT_TRUE(readFile("BRV7340r.ini").contains("Effect list Sequence=" + path("palette.ebx").toUtf8()));
    window->close();

    // Nothing is loaded by hand here; the effect can only come back by way of the stored path.
    start();
    EXPECT_EQ(names(), QStringList{"Spot"});
}

TEST_F(EffectListTest, ASaveThatFailsKeepsTheOldNames) {
    start();
    add("Spot", [](TEditEffectForm& f) { f.okButton()->click(); });
    // One answer for each save. The second lies in a folder that the test does not create, so the
    // file cannot be written.
    dialogs.fileAnswers = {path("palette"), path("removed/other")};
    panel()->BSaveListClick();
    panel()->BSaveListClick();
    EXPECT_EQ(QString::fromStdString(panel()->effectList().listName()), "palette");
    EXPECT_EQ(QString::fromStdString(panel()->effectList().listFileName()), path("palette.ebx"));
    EXPECT_EQ(dialogs.messages.back().kind, ScriptedDialogs::Kind::Error);
    // Compared only up to the first carriage return; the rest of the message is left open.
    EXPECT_TRUE(dialogs.messages.back().text.startsWith("cannot write " + path("removed/other.ebx") + "\r"))
        << dialogs.messages.back().text.toStdString();
    EXPECT_TRUE(readFile("BRV7340r.ini").contains("Effect list Sequence=" + path("palette.ebx").toUtf8()));
}

TEST_F(EffectListTest, ALoadThatIsNoEffectListKeepsTheList) {
    writeList("good.ebx", {"A", "B"});
    writeFile("notes.ebx", "just some text\r\n");
    start();
    dialogs.fileAnswers = {path("good.ebx"), path("notes.ebx")};
    panel()->BSeqLoadListClick();
    EXPECT_EQ(names(), (QStringList{"A", "B"}));
    panel()->BSeqLoadListClick();
    EXPECT_EQ(dialogs.messages.back().text, path("notes.ebx") + " Not a valid effect file");
    EXPECT_EQ(dialogs.messages.back().kind, ScriptedDialogs::Kind::Error);
    // A refused file must leave everything from good.ebx in place: the box, the list behind it and
    // the file name.
    EXPECT_EQ(names(), (QStringList{"A", "B"}));
    EXPECT_EQ(panel()->effectList().Count(), 2);
    EXPECT_EQ(QString::fromStdString(panel()->effectList().listFileName()), path("good.ebx"));
}

TEST_F(EffectListTest, AStoredPathThatIsNoListStartsEmptyAndIsToldOnce) {
    // Written before start(), which reads the stored path. No test step creates gone.ebx.
    writeFile("BRV7340r.ini",
              "LVX_NBR=1\r\nBASE_PORT=COM5\r\nEffect list Sequence=" + path("gone.ebx").toUtf8() + "\r\n");
    start();
    EXPECT_EQ(box()->count(), 0);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    // A warning here, where a failed load from the button reports an error.
    EXPECT_EQ(dialogs.messages[0].kind, ScriptedDialogs::Kind::Warning);
    EXPECT_TRUE(dialogs.messages[0].text.contains(path("gone.ebx"))) << dialogs.messages[0].text.toStdString();
}

} // namespace
} // namespace brv::test
