// The sequence's name and length in the editor: the length typed in its box
// applies when the typing is done; the name given by Save As stays with the
// file through undo and redo; a file's records that name no unit are left
// out when it is opened, and said once.
#include "tests/sequencing/editor_fixture.h"

#include <QFile>
#include <QLineEdit>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>

namespace brv::test {
namespace {

class SequencePropertiesTest : public EditorTest {
protected:
    QSpinBox& duration() { return *editor->findChild<QSpinBox*>("SpSeqDuration"); }
    QString nameShown() { return editor->findChild<QLineEdit*>("ESeqName")->text(); }
    void undo() { editor->findChild<QToolButton*>("TBSeqUndo")->click(); }
    void redo() { editor->findChild<QToolButton*>("TBSeqRedo")->click(); }
};

TEST_F(SequencePropertiesTest, ALengthTypedAppliesWhenTheTypingIsDone) {
    click(1, 60); // a record up to tick 69: lengths below 7 s are refused
    struct Case {
        const char* typed;
        Qt::Key finish;
        int length;
    };
    for (const Case& c :
         {Case{"30", Qt::Key_Return, 30}, Case{"12", Qt::Key_Enter, 12}, Case{"5", Qt::Key_Return, 12}}) {
        SCOPED_TRACE(c.typed);
        duration().setFocus();
        duration().selectAll();
        QTest::keyClicks(&duration(), QString::fromLatin1(c.typed));
        EXPECT_NE(seq().Dur(), std::atoi(c.typed)) << "nothing applies while typing";
        QTest::keyClick(&duration(), c.finish);
        EXPECT_EQ(seq().Dur(), c.length);
        EXPECT_EQ(duration().value(), c.length);
    }
}

TEST_F(SequencePropertiesTest, TheNameGivenBySaveAsStaysWithItsFileThroughUndoAndRedo) {
    click(1, 10);
    click(2, 30);
    const QString file = folder.filePath("Finale.seq");
    dialogs.fileAnswers.push_back(file);
    ASSERT_TRUE(editor->TBSeqSaveAsClick());
    ASSERT_EQ(seq().Name(), "Finale");
    for (const auto& step : {std::function<void()>([this] { undo(); }), std::function<void()>([this] { redo(); })}) {
        step();
        EXPECT_EQ(seq().Name(), "Finale");
        EXPECT_EQ(nameShown(), "Finale");
    }
    undo();
    ASSERT_TRUE(editor->TBSeqSaveClick());
    QFile saved(file);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_TRUE(saved.readAll().startsWith("Name of Sequence=Finale\r\n"));
}

TEST_F(SequencePropertiesTest, RecordsThatNameNoUnitAreLeftOutWhenOpenedAndSaidOnce) {
    // Two records declared and two billion claimed: one real record, the
    // rest name no unit.
    const QString file = folder.filePath("claims.seq");
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(
        "Name of Sequence=Claims\r\nDuration of Sequence=10\r\nNombre d'effet=2000000000\r\n\r\n"
        "1 Device=2\r\n1 Effect Type=1\r\n1 Preview Chanel=3\r\n1 Start Time=10\r\n1 Duration Time=5\r\n\r\n");
    f.close();
    dialogs.fileAnswers.push_back(file);
    editor->TBSeqOpenClick();
    ASSERT_EQ(seq().Name(), "Claims");
    EXPECT_EQ(seq().count(), 1);
    EXPECT_EQ(dialogs.texts().filter("record(s)"),
              QStringList{file + ": 99999 record(s) name no unit and were left out"});
    ASSERT_TRUE(editor->TBSeqSaveClick());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().contains("Nombre d'effet=1\r\n"));
}

} // namespace
} // namespace brv::test
