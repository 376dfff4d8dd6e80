/*
 * Drives a real sequence editor by mouse events and reads the outcome back as short strings. SetUp
 * calls makeEditor, which hands the editor the bench, the dialogs, the forms and the folder; those
 * stay as they are when a test calls makeEditor again, so files in the folder are still there for
 * the next editor. Gestures turn a unit and a tick into a viewport point with at() and go out
 * through mouse(). Results come back through selection(), records() and text().
 */
#pragma once

#include "app/main_window.h"
#include "model/effect_list.h"
#include "model/sequence.h"
#include "sequencing/edit_effect_form.h"
#include "sequencing/effect_list_panel.h"
#include "sequencing/name_form.h"
#include "sequencing/sequence_editor.h"
#include "sequencing/sequence_grid.h"
#include "tests/gui_support/facade_bench.h"
#include "tests/gui_support/scripted_dialogs.h"
#include "tests/sequencing/make_record.h"

#include <QApplication>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QUndoStack>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>

namespace brv::test {

// The sequence editor on its own, shown offscreen at 1600 x 600, with
// scripted dialogs, virtual time, a recovery folder in a fresh folder and
// three units on fake ports (which units count as live is up to the test).
class EditorTest : public ::testing::Test {
public:
    FacadeBench bench{3};
    ScriptedDialogs dialogs;
    QTemporaryDir folder;
    TEditEffectForm form{dialogs};
    TNameForm names{dialogs};
    std::array<QString, kInputCount> labels = Tmainfich::defaultInputLabels;
    // Empty at first, so no unit counts as live. The editor's callback looks in this set at each
    // call, so a test may change it after the editor is built.
    std::set<int> liveUnits;
    // Declared last so that it is destroyed first, before the dialogs, forms and bench it was
    // built on.
    std::unique_ptr<TSequenceEditor> editor;

    void SetUp() override { makeEditor(); }
    void TearDown() override { editor.reset(); }

    void makeEditor() {
        // The old editor must be gone before the new one is built; assigning alone would let both
        // live for a moment on the same forms and recovery folder. closeDown is not called here,
        // so a test can use this to play a killed program.
        editor.reset();
        TSequenceEditor::Context context{dialogs,
                                         bench.loop,
                                         form,
                                         names,
                                         labels,
                                         folder.filePath("recovery"),
                                         [this](int unit) { return unit <= 3 ? bench.link(unit) : nullptr; },
                                         [this](int unit) { return liveUnits.count(unit) > 0; }};
        editor = std::make_unique<TSequenceEditor>(std::move(context));
        editor->resize(1600, 600);
        editor->show();
    }

    TSequence& seq() { return editor->sequence(); }
    SequenceGrid& grid() { return *editor->grid(); }
    QWidget* view() { return grid().viewport(); }
    // Ticks count from 0 but their columns from 1: tick 30 lies in column 31.
    QPoint at(int unit, int tick) { return grid().cellRect(unit, tick + 1).center(); }

    void mouse(QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons held,
               Qt::KeyboardModifiers mods = Qt::NoModifier) {
        // Sent, not posted, so the editor has handled the event when this returns. As Qt does it,
        // the held buttons include the button on a press and leave it out on its release, and a
        // move names no button of its own.
        QMouseEvent event(type, pos, view()->mapToGlobal(pos), button, held, mods);
        QApplication::sendEvent(view(), &event);
    }
    void press(int unit, int tick, Qt::MouseButton b = Qt::LeftButton, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        mouse(QEvent::MouseButtonPress, at(unit, tick), b, b, mods);
    }
    void moveTo(int unit, int tick, Qt::MouseButton held = Qt::LeftButton) {
        mouse(QEvent::MouseMove, at(unit, tick), Qt::NoButton, held);
    }
    void release(int unit, int tick, Qt::MouseButton b = Qt::LeftButton) {
        mouse(QEvent::MouseButtonRelease, at(unit, tick), b, Qt::NoButton);
    }
    void click(int unit, int tick, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        press(unit, tick, Qt::LeftButton, mods);
        release(unit, tick);
    }
    // A left drag from one tick to another on a row, as one gesture.
    void drag(int unit, int from, int to, Qt::MouseButton b = Qt::LeftButton) {
        press(unit, from, b);
        moveTo(unit, to, b);
        release(unit, to, b);
    }
    // A double click; whileOpen runs inside the modal dialog and closes it.
    void doubleClick(int unit, int tick, std::function<void(TEditEffectForm&)> whileOpen) {
        click(unit, tick);
        // Queued before the double click, because that call blocks in the dialog's own event loop,
        // where the timer then fires. If whileOpen leaves the dialog open, the call does not
        // return.
        QTimer::singleShot(0, &form, [this, whileOpen] { whileOpen(form); });
        mouse(QEvent::MouseButtonDblClick, at(unit, tick), Qt::LeftButton, Qt::LeftButton);
        release(unit, tick);
    }

    // A record placed directly in the editor sequence (then shown).
    TEffect& place(int unit, int start, int dur, tEffType kind = tEffType::FADDING, int effadr = 0) {
        auto e = makeRecord(unit, start, dur, kind, effadr);
        // Taken before the move empties e. The reference holds only while the sequence keeps this
        // record.
        TEffect& ref = *e;
        seq().addEffect(std::move(e));
        editor->refresh();
        return ref;
    }
    // "unit@start+dur" for each selected record, in selection order.
    QStringList selection() {
        QStringList out;
        for (const TEffect* s : seq().SelectionList())
            out << QString("%1@%2+%3").arg(s->Device()).arg(s->StartT()).arg(s->Dur());
        return out;
    }
    // Same format as selection(), but in the order of the sequence's own list.
    QStringList records() {
        QStringList out;
        for (const auto& e : seq().EffectList())
            out << QString("%1@%2+%3").arg(e->Device()).arg(e->StartT()).arg(e->Dur());
        return out;
    }
    // Null when no child has this name, and callers use the result unchecked.
    QPushButton* button(const char* name) { return editor->findChild<QPushButton*>(name); }
    QString text() { return QString::fromStdString(seq().toText()); }
};

} // namespace brv::test
