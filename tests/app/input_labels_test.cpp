// The operator's input names: the label dialog's rules, the menus that
// lead to it, and every control that shows a name following a change.
#include "app/input_label_editor.h"
#include "app/rename_dialog.h"
#include "app/selection_panel.h"
#include "app/window_menus.h"
#include "control/switching_desk.h"
#include "sequencing/play_grid.h"
#include "sequencing/play_page.h"
#include "sequencing/sequence_editor.h"
#include "sequencing/sequence_grid.h"
#include "sequencing/unit_status_rows.h"
#include "tests/gui_support/shell_fixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTextDocument>
#include <QToolButton>

namespace brv {
namespace {

using Kind = test::ScriptedDialogs::Kind;

// The rename dialog on its own.
class RenameDialogTest : public ::testing::Test {
protected:
    // Declared before the dialog, which is built with a reference to it.
    test::ScriptedDialogs dialogs;
    TRename dialog{dialogs};
};

TEST_F(RenameDialogTest, TypingAThirteenthCharacterWarnsAndLeavesTwelve) {
    // Exactly twelve characters, the longest name allowed, pass without a message; the next one is
    // refused and the text stays as it was.
    QTest::keyClicks(dialog.edit(), "ABCDEFGHIJKL");
    EXPECT_TRUE(dialogs.messages.empty());
    QTest::keyClicks(dialog.edit(), "M");
    EXPECT_EQ(dialogs.texts(), QStringList{"Too many caracters"});
    EXPECT_EQ(dialogs.messages[0].kind, Kind::Warning);
    EXPECT_EQ(dialog.edit()->text(), "ABCDEFGHIJKL");
}

// Characters typed as a keyboard layout gives them, beyond what the key
// codes name.
void typeText(QWidget* edit, const QString& text) {
    for (const QChar c : text) {
        // The event carries the character as its text and no known key code, so the edit has only
        // the text to go by. It is sent directly and is handled before the next one is built.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(edit, &press);
    }
}

// The label files keep 8-bit text: what they cannot keep is refused as it is
// typed and at OK, never turned into "?" at the save.
TEST_F(RenameDialogTest, CharactersTheFilesCannotKeepAreRefusedWithAMessage) {
    typeText(dialog.edit(), QString::fromUtf8("Cam\u00e9"));
    EXPECT_TRUE(dialogs.messages.empty()); // Latin-1 is kept
    // The euro sign (U+20AC) and the Greek omega (U+03A9) lie beyond U+00FF, the end of Latin-1,
    // while the accented e above is U+00E9 and fits.
    typeText(dialog.edit(), QString::fromUtf8("\u20ac\u03a9"));
    ASSERT_FALSE(dialogs.messages.empty());
    EXPECT_EQ(dialogs.messages[0].kind, Kind::Warning);
    EXPECT_EQ(dialog.edit()->text(), QString::fromUtf8("Cam\u00e9"));
    dialogs.messages.clear();
    // setText passes by the check on typed keys, so OK has to look at the text again. It takes out
    // the arrow, leaves "RD" and does not accept, so the operator sees the changed name first.
    dialog.edit()->setText(QString::fromUtf8("R\u2192D")); // put there by the program, not typed
    dialog.setResult(QDialog::Rejected);
    dialog.BitBtnOKClick();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialog.edit()->text(), "RD");
}

TEST_F(RenameDialogTest, OkAcceptsOneToTwelveCharactersOnly) {
    struct Case {
        QString text;
        bool accepted;
        QStringList warnings;
        QString left;
    };
    // "Twelve chars" has twelve characters with its space. "Thirteen char" has thirteen, so OK
    // cuts it to "Thirteen cha", warns and keeps the dialog open.
    const Case cases[] = {
        {"", false, {"Empty string not allowed"}, ""},
        {"A", true, {}, "A"},
        {"Twelve chars", true, {}, "Twelve chars"},
        {"Thirteen char", false, {"Too many caracters"}, "Thirteen cha"}, // set by the program, not typed
    };
    for (const Case& c : cases) {
        dialogs.messages.clear();
        // All rows share one dialog, so the result and the messages of the row before must be
        // cleared, or an earlier acceptance would count for this one.
        dialog.setResult(QDialog::Rejected);
        dialog.edit()->setText(c.text);
        dialog.BitBtnOKClick();
        EXPECT_EQ(dialog.result() == QDialog::Accepted, c.accepted) << c.text.toStdString();
        EXPECT_EQ(dialogs.texts(), c.warnings) << c.text.toStdString();
        EXPECT_EQ(dialog.edit()->text(), c.left);
    }
}

// The editor inside the main window, on one unit.
class InputLabelsTest : public test::ShellTest {
protected:
    // The unit is added before the start, then virtual time runs on. The desk and the editor are
    // looked up last, after unit 1 has been selected on the settings tab.
    void SetUp() override {
        unit1 = &ports.addUnit("COM5");
        start();
        advance(4000);
        window->pageControl()->setCurrentIndex(Tmainfich::TabSettings);
        window->selectionPanel()->box(1)->click();
        advance(1000);
        desk = window->findChild<TSwitchingDesk*>();
        editor = &window->windowMenus()->labelEditor();
    }

    // The operator types text into the label dialog and ends it with OK.
    void answerRename(const QString& text) {
        // Queues the answer, so it must be called before the action that opens the dialog. The
        // text is copied because the function runs later, and the cast holds only if the next
        // modal dialog is the rename dialog.
        dialogs.modalAnswers.push_back([this, text](QDialog& d) {
            auto& rename = static_cast<TRename&>(d);
            // The title and the old name are noted before the edit is cleared, so a test can check
            // what the operator was shown.
            titles << rename.windowTitle();
            shownText << rename.edit()->text();
            rename.edit()->clear();
            QTest::keyClicks(rename.edit(), text);
            QTest::mouseClick(rename.okButton(), Qt::LeftButton);
            // OK accepts only one to twelve characters, so any other text comes back as a rejected
            // dialog.
            return rename.result();
        });
    }

    // Compares the whole title, with its "&" mark, and gives null when no entry that opens a menu
    // has it.
    static QMenu* submenu(QMenu* menu, const QString& title) {
        for (QAction* a : menu->actions())
            if (a->menu() && a->text() == title) return a->menu();
        return nullptr;
    }

    // Pointers to objects that the fixture's ports and window own; SetUp fills them in for each
    // test.
    sim::EmulatedUnit* unit1 = nullptr;
    TSwitchingDesk* desk = nullptr;
    TInputLabelEditor* editor = nullptr;
    QStringList titles, shownText;
};

TEST_F(InputLabelsTest, RenamingInput9ChangesEveryControlThatShowsIt) {
    // Input 9 on main and preview, and a page of names that registered.
    unit1->setValue(Reg::ICHM, 9);
    unit1->report(Reg::ICHM);
    unit1->setValue(Reg::ICHP, 9);
    unit1->report(Reg::ICHP);
    advance(100);
    QLabel pageName;
    // The callback is handed no names and reads them from the window, so it shows the new one only
    // if it runs after the list has changed.
    window->onInputLabels([&] { pageName.setText(window->inputLabels()[9]); });

    QMenu* customize = nullptr;
    for (QAction* a : window->menuBar()->actions())
        if (a->text() == "C&ustomize") customize = a->menu();
    ASSERT_NE(customize, nullptr);
    // One entry for each input from 0 to 21 and nothing between them, so the position in the menu
    // is the input's number.
    ASSERT_EQ(customize->actions().size(), 22);
    QAction* entry = customize->actions()[9];
    EXPECT_EQ(entry->text(), "Composite 9 Label ...");

    answerRename("Camera 9");
    entry->trigger();
    // The title and the edit both start from the name the input has now, which is still the
    // default.
    EXPECT_EQ(titles, QStringList{"Change the button's label Composite9"});
    EXPECT_EQ(shownText, QStringList{"Composite9"});
    EXPECT_EQ(window->inputLabels()[9], "Camera 9");
    EXPECT_EQ(desk->inputButton(9)->text(), "Camera 9");
    EXPECT_EQ(desk->labelICHM()->text(), "Camera 9");
    EXPECT_EQ(desk->labelICHP()->text(), "Camera 9");
    EXPECT_EQ(pageName.text(), "Camera 9");
    // The grids of the other tabs, without a visit to them.
    EXPECT_EQ(window->sequenceEditor()->grid()->inputLabel(9), "Camera 9");
    EXPECT_EQ(window->playPage()->grid()->inputLabel(9), "Camera 9");
    EXPECT_EQ(window->playPage()->statusRows()->mainText(1)->text(), "Camera 9");
    // The neighbour keeps its default name: the change reaches one input only.
    EXPECT_EQ(desk->inputButton(10)->text(), "Composite10");

    // A cancelled dialog keeps the name.
    dialogs.modalAnswers.push_back([](QDialog&) { return int(QDialog::Rejected); });
    entry->trigger();
    EXPECT_EQ(window->inputLabels()[9], "Camera 9");
}

// A label that looks like markup is the operator's text: every label on
// every page shows it as typed, not as bold "Cam".
TEST_F(InputLabelsTest, ALabelThatLooksLikeMarkupIsShownAsTyped) {
    unit1->setValue(Reg::ICHM, 9);
    unit1->report(Reg::ICHM);
    unit1->setValue(Reg::ICHP, 9);
    unit1->report(Reg::ICHP);
    advance(100);
    // Twelve characters with the tags and the space, so the dialog takes it whole.
    const QString typed = QStringLiteral("<b>Cam</b> 9");
    answerRename(typed);
    editor->rename(9);
    ASSERT_EQ(window->inputLabels()[9], typed);
    int showing = 0;
    for (const QLabel* label : window->findChildren<QLabel*>()) {
        if (!label->text().contains(typed)) continue;
        ++showing;
        // A label left to choose its own format turns to rich text when mightBeRichText says so.
        // It must therefore be fixed to plain text or hold a text that Qt does not take for
        // markup.
        EXPECT_TRUE(label->textFormat() == Qt::PlainText || !Qt::mightBeRichText(label->text()))
            << label->objectName().toStdString() << " in "
            << (label->parentWidget() ? label->parentWidget()->metaObject()->className() : "");
    }
    // Without this the loop would also pass if no label showed the name at all.
    EXPECT_GE(showing, 2); // at least the desk's main and preview names
    // The input button's tool tip too, read as Qt reads a tool tip.
    const QString tip = desk->inputButton(9)->toolTip();
    QTextDocument shown;
    // A tip may hold the name in escaped form, such as "&lt;b&gt;", which reads as typed only
    // after Qt has parsed it. The comparison is therefore made on the shown text.
    if (Qt::mightBeRichText(tip)) shown.setHtml(tip);
    else shown.setPlainText(tip);
    EXPECT_TRUE(shown.toPlainText().startsWith(typed)) << tip.toStdString();
}

TEST_F(InputLabelsTest, TheButtonPopUpRenamesOrRestoresTheInputItOpenedOn) {
    struct Case {
        int tag;
        int input;
        QString caption;
    };
    // A tag below zero counts as input 0, so -3 and 0 both open on Black. The caption is built
    // from the name the input has at that moment.
    const Case cases[] = {{-3, 0, "&Rename Black"},
                          {0, 0, "&Rename Black"},
                          {17, 17, "&Rename S. Video1"},
                          {21, 21, "&Rename SDI"}};
    for (const Case& c : cases) {
        editor->ChanButtonPopupMenuPopup(c.tag);
        EXPECT_EQ(editor->popupInput(), c.input);
        EXPECT_EQ(editor->chanButtonPopupMenu()->actions()[0]->text(), c.caption);
    }
    // Opening the menu sets the input that its entries act on. Both the rename and the default
    // label below go to 17 without opening it again.
    editor->ChanButtonPopupMenuPopup(17);
    answerRename("Desk cam");
    editor->chanButtonPopupMenu()->actions()[0]->trigger();
    EXPECT_EQ(desk->inputButton(17)->text(), "Desk cam");
    editor->chanButtonPopupMenu()->actions()[1]->trigger(); // "&Default Label"
    EXPECT_EQ(editor->chanButtonPopupMenu()->actions()[1]->text(), "&Default Label");
    EXPECT_EQ(desk->inputButton(17)->text(), "S. Video1");
}

TEST_F(InputLabelsTest, AllDefaultLabelsFromEitherMenuRestoresEveryName) {
    QMenu* allDefault = nullptr;
    for (QAction* a : window->menuBar()->actions())
        if (a->text() == "&All Default labels") allDefault = a->menu();
    QMenu* context = submenu(submenu(window->contextMenu(), "&Customize"), "&Default label");
    ASSERT_NE(allDefault, nullptr);
    ASSERT_NE(context, nullptr);
    for (QMenu* menu : {allDefault, context}) {
        // Each name is overwritten in the window's own list, and applyInputLabels then passes the
        // list on, so every restored name is a visible change.
        for (auto& label : window->inputLabels()) label = "x";
        window->applyInputLabels();
        ASSERT_EQ(menu->actions().size(), 1);
        EXPECT_EQ(menu->actions()[0]->text(), "&Confirm");
        menu->actions()[0]->trigger();
        EXPECT_EQ(window->inputLabels(), Tmainfich::defaultInputLabels);
        // The list alone is not enough: the button shows that the restored names were also passed
        // on to the controls.
        EXPECT_EQ(desk->inputButton(4)->text(), "RGB/YUV4");
    }
}

TEST_F(InputLabelsTest, TheCustomizeMenusNameEveryInput) {
    QStringList main, context;
    for (QAction* a : window->menuBar()->actions())
        if (a->text() == "C&ustomize")
            for (QAction* e : a->menu()->actions()) main << e->text();
    // Separators are left out, so that here too the position in the list is the input's number.
    for (QAction* e : submenu(window->contextMenu(), "&Customize")->actions())
        if (!e->isSeparator()) context << e->text();
    ASSERT_EQ(main.size(), 22);
    // One more than the main menu: the 22 inputs take 0 to 21, and "&Default label" follows at 22.
    ASSERT_EQ(context.size(), 23);
    // The first and last input of each kind, where a numbering that is off by one would show. The
    // spaces are part of the expected text, as in the entry for composite 9.
    const std::tuple<int, const char*, const char*> rows[] = {
        {0, "Black Input Label ...", "Button Black Enter ..."},
        {1, "RGB/YUV 1 Label ...", "Button RGB/YUV 1 ..."},
        {8, "RGB/YUV 8 Label ...", "Button RGB/YUV 8 ..."},
        {9, "Composite 9 Label ...", "Button composite 9   ..."},
        {16, "Composite 16 Label ...", "Button composite 16 ..."},
        {17, "S. Video 1 Label ...", "Button S. Video 1 ..."},
        {20, "S. Video 4 Label ...", "Button S. Video 4 ..."},
        {21, "SDI Label ...", "Button SDI ..."},
    };
    for (auto [n, m, c] : rows) {
        EXPECT_EQ(main[n], m);
        EXPECT_EQ(context[n], c);
    }
    EXPECT_EQ(context[22], "&Default label");
}

using LabelFileTest = test::ShellTest;

TEST_F(LabelFileTest, TheLabelsOfTheLabelFileReachTheDeskAtStart) {
    // The keys count up from 193: input 0 is written as "193=Src0" and input 21 as "214=Src21".
    QByteArray bytes;
    for (int n = 0; n < kInputCount; ++n)
        bytes += QByteArray::number(193 + n) + "=Src" + QByteArray::number(n) + "\r\n";
    // The file must be in the folder before start(), because the test checks the names read at
    // start.
    writeFile("input.ini", bytes);
    start();
    auto* desk = window->findChild<TSwitchingDesk*>();
    EXPECT_EQ(desk->inputButton(0)->text(), "Src0");
    // With the first and the last input both right, the keys are not shifted against the inputs.
    EXPECT_EQ(desk->inputButton(21)->text(), "Src21");
}

} // namespace
} // namespace brv
