/*
 * Drives the effect editor and the name dialog through their own widgets and checks what they
 * show, store and send. The editor loads a record from result() when shown, changes a working
 * copy, and writes it back on OK; Cancel leaves the record alone. In the live modes a Display
 * button sends the whole working effect through callbacks, and while it is down further changes go
 * out at once. The fixture replaces those callbacks with recorders, so a test can compare their
 * names and order. Message boxes go to scripted dialogs that keep their texts.
 */
#include "sequencing/edit_effect_form.h"
#include "sequencing/name_form.h"
#include "tests/gui_support/scripted_dialogs.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

namespace brv {
namespace {

using test::ScriptedDialogs;

std::array<QString, kInputCount> labels() {
    std::array<QString, kInputCount> l;
    for (int i = 0; i < kInputCount; ++i) l[static_cast<std::size_t>(i)] = QString("In%1").arg(i);
    // One label is left empty on purpose: the input box must show it as a single blank.
    l[5] = "";
    return l;
}

class EditFormTest : public ::testing::Test {
protected:
    // Declared before the form, which is constructed with it: members are built in this order and
    // destroyed in reverse, so the dialogs outlive the form.
    ScriptedDialogs dialogs;
    TEditEffectForm form{dialogs};
    QStringList calls;

    void SetUp() override {
        form.setInputLabels(labels());
        // Every callback records its name and the working value it would send.
        const std::pair<TEditEffectForm::TNotifyEvent TEditEffectForm::*, QString> names[] = {
            {&TEditEffectForm::OnICHPchange, "ICHP"},       {&TEditEffectForm::OnEFFECTchange, "EFFECT"},
            {&TEditEffectForm::OnDURchange, "DUR"},         {&TEditEffectForm::OnEFFHPOchange, "EFFHPO"},
            {&TEditEffectForm::OnEFFVPOchange, "EFFVPO"},   {&TEditEffectForm::OnEFFSIZchange, "EFFSIZ"},
            {&TEditEffectForm::OnEFFHSIZchange, "EFFHSIZ"}, {&TEditEffectForm::OnEFFHMPchange, "EFFHMP"},
            {&TEditEffectForm::OnEFFVMPchange, "EFFVMP"},   {&TEditEffectForm::OnEFFHMSchange, "EFFHMS"},
            {&TEditEffectForm::OnEFFVMSchange, "EFFVMS"},   {&TEditEffectForm::OnTAKEchange, "TAKE"},
        };
        for (const auto& [member, name] : names)
            form.*member = [this, name](TEditEffectForm* sender) {
                EXPECT_EQ(sender, &form);
                calls << name;
            };
    }
    // The record and mode are set before show(), since showing is what loads them. Only kind and
    // duration are overwritten; other fields keep what the test, or an earlier OK, put in the
    // result.
    void open(tMode mode, tEffType kind, int dur = 10) {
        form.setMode(mode);
        form.result().setEffType(kind);
        form.result().setDur(dur);
        form.show();
    }
    // The call list is declared after the form and so destroyed before it. Hiding here lets
    // anything that closing sets off run while the list still exists.
    void TearDown() override { form.hide(); }
    QStringList kindItems() const {
        QStringList items;
        for (int i = 0; i < form.kindSelector()->count(); ++i) items << form.kindSelector()->itemText(i);
        return items;
    }
};

TEST_F(EditFormTest, LayoutFollowsModeAndKind) {
    struct Case {
        tMode mode;
        tEffType kind;
        int width;
        // The expected visibility of the input box, Display button and duration bar, then whether
        // the kind list ends with "stop holding", then whether the panels accept changes, which
        // VIEW alone denies.
        bool input, display, duration, stopItem, enabled;
        const char* caption;
    } cases[] = {
        {tMode::SYNC, tEffType::FADDING, 276, true, true, true, false, true, "Edit Effect"},
        {tMode::SYNC_SE, tEffType::PIP, 822, true, true, true, false, true, "Edit Effect"},
        {tMode::ASYNC, tEffType::SHADOW_TITLE, 822, false, false, true, false, true, "Edit Effect"},
        {tMode::ASYNC_SE, tEffType::CUT, 276, false, false, false, false, true, "Edit Effect"},
        {tMode::EDIT, tEffType::HOLDING_PIP, 822, true, false, false, true, true, "Edit Effect"},
        {tMode::EDIT, tEffType::STOP_HOLDING, 276, false, false, false, true, true, "Edit Effect"},
        {tMode::EDIT_SYNC, tEffType::TITLE, 276, true, true, true, true, true, "Edit Effect"},
        {tMode::EDIT_SYNC_SE, tEffType::STOP_HOLDING, 276, false, true, false, true, true, "Edit Effect"},
        {tMode::VIEW, tEffType::PIP_FADE, 822, true, false, true, true, false, "View Effect"},
    };
    for (const auto& c : cases) {
        // Puts mode and kind in one number, so a failure names its row: mode 2 with kind 7 prints
        // 207.
        SCOPED_TRACE(static_cast<int>(c.mode) * 100 + static_cast<int>(c.kind));
        open(c.mode, c.kind);
        EXPECT_EQ(form.width(), c.width);
        EXPECT_EQ(form.inputSelector()->isVisible(), c.input);
        EXPECT_EQ(form.displayButton()->isVisible(), c.display);
        EXPECT_EQ(form.durationBar()->isVisible(), c.duration);
        EXPECT_EQ(form.durationLabel()->isVisible(), c.duration);
        EXPECT_FALSE(form.takeButton()->isVisible());
        // The side panels depend on the kind and not on the mode; the rows with either panel are
        // the ones 822 wide.
        EXPECT_EQ(form.pipPanel()->isVisible(), isPipKind(c.kind));
        EXPECT_EQ(form.shadowPanel()->isVisible(), isShadowKind(c.kind));
        EXPECT_EQ(form.pipPanel()->isEnabled(), c.enabled);
        EXPECT_EQ(form.effectPanel()->isEnabled(), c.enabled);
        EXPECT_EQ(form.windowTitle(), c.caption);
        EXPECT_EQ(kindItems().size(), c.stopItem ? 21 : 20);
        if (c.stopItem) {
            // Compared in lower case because the item's spelling changes once a mode without it
            // has removed it and a later mode has put it back.
            EXPECT_EQ(kindItems().back().toLower(), "stop holding");
        }
        // Closed before the next row, because showing a widget that is already visible gives it no
        // new show event.
        form.hide();
    }
    open(tMode::EDIT, tEffType::FADDING);
    EXPECT_EQ(kindItems().back(), "stop holding") << "once removed it comes back in lower case";
}

TEST_F(EditFormTest, ShowLoadsTheRecordAndOkStoresItNameKept) {
    form.result().setName("Spot");
    form.result().setHMP(128);
    form.result().setVPOS(40);
    form.result().setPrevC(7);
    open(tMode::EDIT, tEffType::PIP, 15);
    EXPECT_EQ(form.durationLabel()->text(), "1.5 s");
    // One field can feed several bars: HMP appears as both mask position and intensity, VPOS as
    // both the picture's and the shadow's vertical position.
    EXPECT_EQ(form.bar("ScrollMaskHPos")->value(), 128);
    EXPECT_EQ(form.bar("ScrollIntensity")->value(), 128);
    EXPECT_EQ(form.bar("ScrollShadowVPos")->value(), 40);
    EXPECT_EQ(form.barLabel("ScrollVPos")->text(), "40");
    EXPECT_EQ(form.inputSelector()->currentText(), "In7");
    EXPECT_EQ(form.inputSelector()->itemText(5), " ") << "an empty label";
    EXPECT_EQ(form.kindSelector()->currentText(), "PIP");
    form.bar("ScrollHSize")->setValue(150);
    form.durationBar()->setValue(42);
    // Durations count tenths of a second, so 42 reads 4.2 s.
    EXPECT_EQ(form.durationLabel()->text(), "4.2 s");
    form.okButton()->click();
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.result().HSIZE(), 150);
    EXPECT_EQ(form.result().Dur(), 42);
    // HMP was not touched, so it must come through the OK unchanged, as must the name, which this
    // form has no part in editing here.
    EXPECT_EQ(form.result().HMP(), 128);
    EXPECT_EQ(form.result().Name(), "Spot");
    EXPECT_TRUE(calls.isEmpty()) << "EDIT is not a live mode";
}

TEST_F(EditFormTest, CancelLeavesTheResultAsSupplied) {
    open(tMode::EDIT, tEffType::FADDING, 20);
    form.durationBar()->setValue(60);
    // As with a real choice, the index is set and activated is then emitted by hand, since Qt does
    // not emit it for a change made from code. Index 16 is PIP.
    form.kindSelector()->setCurrentIndex(16);
    emit form.kindSelector()->activated(16);
    EXPECT_EQ(form.working().EffType(), tEffType::PIP);
    form.cancelButton()->click();
    EXPECT_EQ(form.result().EffType(), tEffType::FADDING);
    EXPECT_EQ(form.result().Dur(), 20);
}

// A duration stretched on the grid beyond the bar, or a file's value beyond
// a bar, survives an OK that did not touch it.
TEST_F(EditFormTest, ValuesBeyondTheBarsSurviveOk) {
    // A Qt bar clamps a value outside its range. Were OK to store the bars' positions, this 300
    // and the duration of 250 would be cut to the bars' limits, so the record's own values must be
    // kept until a bar is moved.
    form.result().setHPOS(300);
    open(tMode::EDIT, tEffType::PIP, 250);
    EXPECT_EQ(form.durationLabel()->text(), "25.0 s");
    form.okButton()->click();
    EXPECT_EQ(form.result().Dur(), 250);
    EXPECT_EQ(form.result().HPOS(), 300);
}

TEST_F(EditFormTest, DiamondIsRefusedInSoftEdgeModes) {
    // The three soft edge modes must refuse the kind; EDIT comes last as the counterpart that
    // accepts the same choice.
    for (tMode mode : {tMode::ASYNC_SE, tMode::SYNC_SE, tMode::EDIT_SYNC_SE, tMode::EDIT}) {
        dialogs.messages.clear();
        open(mode, tEffType::FADDING);
        form.kindSelector()->setCurrentIndex(14); // Diamond TC
        emit form.kindSelector()->activated(14);
        const bool refused = mode != tMode::EDIT;
        EXPECT_EQ(dialogs.texts(),
                  refused ? QStringList{"Diamond effect not available with softedge option"} : QStringList{});
        // A refused choice puts the box back on index 1, the FADDING the form was opened with, so
        // box and record still agree.
        EXPECT_EQ(form.kindSelector()->currentIndex(), refused ? 1 : 14);
        form.okButton()->click();
        EXPECT_EQ(form.result().EffType(), refused ? tEffType::FADDING : tEffType::DIAMOND_TC);
    }
}

TEST_F(EditFormTest, DisplaySendsTheWholeEffectInOrder) {
    struct Case {
        tEffType kind;
        // The expected order starts with the kind, then the input twice, then the duration unless
        // the kind holds. PIP follows with its eight geometry values; a shadow title needs just
        // three of them, and CUT none.
        QStringList sent;
    } cases[] = {
        {tEffType::PIP,
         {"EFFECT", "ICHP", "ICHP", "DUR", "EFFHPO", "EFFVPO", "EFFSIZ", "EFFHSIZ", "EFFHMP", "EFFVMP", "EFFHMS",
          "EFFVMS"}},
        {tEffType::HOLDING_SHADOW_TITLE, {"EFFECT", "ICHP", "ICHP", "EFFVPO", "EFFSIZ", "EFFHMP"}},
        {tEffType::CUT, {"EFFECT", "ICHP", "ICHP", "DUR"}},
    };
    for (const auto& c : cases) {
        calls.clear();
        open(tMode::EDIT_SYNC, c.kind);
        form.bar("ScrollHPos")->setValue(10);
        form.bar("ScrollIntensity")->setValue(10);
        EXPECT_TRUE(calls.isEmpty()) << "with Display up only the working record changes";
        form.displayButton()->click();
        EXPECT_TRUE(form.displayOn());
        EXPECT_EQ(calls, c.sent);
        EXPECT_TRUE(form.takeButton()->isVisible());
        EXPECT_FALSE(form.effectPanel()->isEnabled()) << "kind, duration and input frozen";
        calls.clear();
        // The panel is disabled for the user, but a value set from code still reaches the bar,
        // which is enough to show that changes are now sent live.
        form.durationBar()->setValue(33);
        EXPECT_EQ(calls, QStringList{"DUR"}) << "with Display down every change goes out";
        form.displayButton()->click();
        EXPECT_FALSE(form.displayOn());
        EXPECT_FALSE(form.takeButton()->isVisible());
        form.hide();
    }
}

// Two states are kept apart: the button shows what the units last reported through setTAKE, while
// TAKE() holds what is asked of them. From a shown false, a click asks for true and the button
// stays up; after setTAKE(true) it is drawn down, and the next click asks for false.
TEST_F(EditFormTest, TakeRequestsTheOppositeOfTheShownState) {
    open(tMode::SYNC, tEffType::FADDING);
    form.setTAKE(false);
    form.displayButton()->click();
    // Pressing Display has just sent the whole effect, so the list is emptied to leave the TAKE
    // call on its own.
    calls.clear();
    form.takeButton()->click();
    EXPECT_TRUE(form.TAKE());
    EXPECT_FALSE(form.takeButton()->isChecked()) << "drawn in the units' state until they report";
    EXPECT_EQ(calls, QStringList{"TAKE"});
    form.setTAKE(true);
    EXPECT_TRUE(form.takeButton()->isChecked());
    form.takeButton()->click();
    EXPECT_FALSE(form.TAKE());
    form.cancelButton()->click();
    EXPECT_FALSE(form.displayOn()) << "any close releases Display";
    EXPECT_FALSE(form.displayButton()->isChecked());
}

TEST(NameForm, RefusesAnEmptyName) {
    ScriptedDialogs dialogs;
    TNameForm form(dialogs);
    form.SetEffectName("");
    form.show();
    form.okButton()->click();
    // The refusal keeps the dialog open, so the user can type a name and confirm again without
    // starting over.
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(dialogs.texts(), QStringList{"Give a name to your effect !"});
    QTest::keyClicks(form.edit(), "Spot");
    EXPECT_EQ(form.Name(), "Spot");
    QTest::keyClick(form.edit(), Qt::Key_Return);
    EXPECT_FALSE(form.isVisible());
    // Here result() is QDialog's own accept or reject code, unlike the effect form above, where
    // the same name returns the record.
    EXPECT_EQ(form.result(), QDialog::Accepted);
}

} // namespace
} // namespace brv
