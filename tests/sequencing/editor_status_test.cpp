// The status line under the editor's grid names the time and unit under the
// mouse and the selected record's start, length, kind and input, so that the
// operator places a record at 10 s without counting lines.
#include "sequencing/sequence_editor.h"
#include "sequencing/sequence_grid.h"
#include "tests/gui_support/shell_fixture.h"

#include <QLabel>
#include <QTabWidget>
#include <QTest>

namespace brv {
namespace {

using test::ShellTest;

TEST_F(ShellTest, TheEditorsStatusLineNamesTimeUnitAndTheSelectedRecord) {
    start();
    window->show();
    window->pageControl()->setCurrentIndex(Tmainfich::TabSequences);
    SequenceGrid* grid = window->sequenceEditor()->grid();
    auto* status = window->sequenceEditor()->findChild<QLabel*>(QStringLiteral("EditorStatus"));
    ASSERT_NE(status, nullptr);
    const auto at = [grid](int unit, int tick) { return grid->cellRect(unit, tick + 1).center(); };

    struct Step {
        const char* name;
        int unit, tick;
        bool click;
        const char* shown;
    };
    const Step steps[] = {
        {"hover", 3, 25, false, "at 2.5 s, LVX03"},
        {"place a record", 2, 20, true,
         "at 2.0 s, LVX02    selected: LVX02 starts 2.0 s, lasts 0.5 s, Cut to RGB/YUV1 (1)"},
        {"hover elsewhere", 5, 42, false,
         "at 4.2 s, LVX05    selected: LVX02 starts 2.0 s, lasts 0.5 s, Cut to RGB/YUV1 (1)"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        if (s.click) QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at(s.unit, s.tick));
        QTest::mouseMove(grid->viewport(), at(s.unit, s.tick));
        EXPECT_EQ(status->text(), QString::fromLatin1(s.shown));
    }
}

} // namespace
} // namespace brv
