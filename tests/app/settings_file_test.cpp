// The settings file of the "&Settings" tab: what it writes, what it reads
// back, and that a bad file changes nothing.
#include "app/selection_panel.h"
#include "app/settings_file.h"
#include "control/effect_panel.h"
#include "control/switching_desk.h"
#include "tests/gui_support/shell_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QScrollBar>
#include <QToolButton>

#include <sys/stat.h>

namespace brv {
namespace {

using Kind = test::ScriptedDialogs::Kind;

// SetUp starts a window without any emulated unit, which is enough for tests on files and
// controls. The three pointers belong to that window and are valid only as long as it lives; a
// test that replaces the window has to ask the new one.
class SettingsFileTest : public test::ShellTest {
protected:
    void SetUp() override {
        start();
        file = window->settingsFile();
        panel = window->effectPanel();
        desk = window->findChild<TSwitchingDesk*>();
        // findChild gives null when there is no such child. A fatal failure in SetUp keeps the
        // test body from running, so the tests can use desk unchecked.
        ASSERT_NE(desk, nullptr);
    }

    // The CRLF that ends the last line leaves one empty piece after the split, which is dropped.
    // Only one is dropped, so an extra blank line at the end would still count in the size checks.
    QStringList fileLines(const QString& name) const {
        QString text = QString::fromLatin1(readFile(name));
        QStringList lines = text.split(QStringLiteral("\r\n"));
        if (!lines.isEmpty() && lines.back().isEmpty()) lines.removeLast();
        return lines;
    }
    QScrollBar* bar(const QString& name) const { return window->findChild<QScrollBar*>(name); }

    TSettingsFile* file = nullptr;
    TEffectPanel* panel = nullptr;
    TSwitchingDesk* desk = nullptr;
};

// Every bar the file keeps, by name, as the file's key table lists them.
QStringList keptBarNames() {
    // The name at index i belongs to key i + 5, as keys 1 to 4 are the combos. This first block
    // gives 15 kinds of 4 bars, keys 5 to 64.
    QStringList names;
    for (const char* kind : {"fading", "title", "shadow_title", "hor_wipe_LR", "hor_wipe_RL", "hor_wipe_to_center",
                             "hor_wipe_from_center", "ver_wipe_up", "ver_wipe_down", "ver_wipe_to_center",
                             "ver_wipe_from_center", "diamond_to_center", "diamond_from_center", "pip", "pip_fade"})
        for (int s = 1; s <= 4; ++s) names << QStringLiteral("Scroll_option_%1_%2").arg(QLatin1String(kind)).arg(s);
    // Keys 65 to 120, with the parameter changing fastest: pip_1 takes 65 to 71, holding_pip_1
    // takes 72 to 78, and pip_2 begins at 79.
    for (int s = 1; s <= 4; ++s)
        for (const char* group : {"pip", "holding_pip"})
            for (const char* p : {"HPO", "VPO", "SIZ", "HMP", "VMP", "HMS", "VMS"})
                names << QStringLiteral("Scroll_option_EFF%1_%2_%3").arg(QLatin1String(p), QLatin1String(group)).arg(s);
    // Keys 121 to 176. Here the number changes fastest and SIZ comes first, so SIZ takes 121 to
    // 124 for pip_fade and 125 to 128 for holding_pip_fade before HPO begins at 129.
    for (const char* p : {"SIZ", "HPO", "VPO", "HMS", "VMS", "HMP", "VMP"})
        for (const char* group : {"pip_fade", "holding_pip_fade"})
            for (int s = 1; s <= 4; ++s)
                names << QStringLiteral("Scroll_option_EFF%1_%2_%3").arg(QLatin1String(p), QLatin1String(group)).arg(s);
    // Keys 177 to 192, the last bars before the labels.
    for (const char* group : {"pip", "holding_pip", "pip_fade", "holding_pip_fade"})
        for (int s = 1; s <= 4; ++s)
            names << QStringLiteral("Scroll_option_EFFHSIZ_%1_%2").arg(QLatin1String(group)).arg(s);
    return names;
}

TEST_F(SettingsFileTest, AFileWrittenAndReadBackRestoresCombosBarsAndLabels) {
    const QStringList names = keptBarNames();
    // 60 + 56 + 56 + 16 bars from the four blocks.
    ASSERT_EQ(names.size(), 188);
    // Distinct values everywhere, inside each bar's range.
    for (int n = 1; n <= 4; ++n) panel->combo(n)->setCurrentIndex(n * 4);
    for (int i = 0; i < names.size(); ++i) {
        QScrollBar* b = bar(names[i]);
        ASSERT_NE(b, nullptr) << names[i].toStdString();
        // The remainder keeps the value below the maximum, so moving every bar to its maximum
        // later really changes it. For the last bar, with range 30 to 200, i is 187: 1309 % 170 =
        // 119, which gives 149.
        b->setValue(b->minimum() + (i * 7) % (b->maximum() - b->minimum()));
    }
    for (int n = 0; n < kInputCount; ++n)
        window->inputLabels()[static_cast<std::size_t>(n)] = QStringLiteral("L%1").arg(n);
    window->applyInputLabels();
    // Taken before saving, as the reference for both the bytes on disk and the controls after
    // reading back.
    const QStringList written = file->lines();

    dialogs.fileAnswers = {path("show.set")};
    file->TBSaveSettingAsClick();
    const QStringList lines = fileLines("show.set");
    // 4 combos, 188 bars and 22 labels make 214 keys, and key 193 is written twice. A line's index
    // is therefore its key minus 1 up to the first 193, and equal to its key from the second one
    // on.
    ASSERT_EQ(lines.size(), 215);
    EXPECT_EQ(lines, written);
    EXPECT_EQ(lines[0], "1=4");
    EXPECT_EQ(lines[192], "193=L0");
    EXPECT_EQ(lines[193], "193=L0");
    EXPECT_EQ(lines[214], "214=L21");

    // Everything elsewhere, then the file again.
    for (int n = 1; n <= 4; ++n) panel->combo(n)->setCurrentIndex(1);
    // Combos, bars and labels are all moved away from the saved state, so a read that skipped one
    // of them would fail the comparison with written.
    for (const QString& name : names) bar(name)->setValue(bar(name)->maximum());
    window->inputLabels() = Tmainfich::defaultInputLabels;
    window->applyInputLabels();
    ASSERT_TRUE(file->read(path("show.set")));
    EXPECT_EQ(file->lines(), written);
    for (int n = 1; n <= 4; ++n) EXPECT_EQ(panel->combo(n)->currentIndex(), n * 4);
    EXPECT_EQ(desk->inputButton(9)->text(), "L9");
    // The save dialog is the only message: a successful read says nothing.
    EXPECT_TRUE(dialogs.messages.size() == 1 && dialogs.messages[0].kind == Kind::SaveFile);
}

TEST_F(SettingsFileTest, AHandWrittenFileIsReadAsTheKeyTableSays) {
    ASSERT_TRUE(file->read(QStringLiteral(BRV_TEST_DATA "/show.set")));
    // Keys 1 to 4: items; 5 to 64: key + 5; 65 to 192: the key itself.
    const std::pair<int, int> combos[] = {{1, 2}, {2, 7}, {3, 13}, {4, 19}};
    for (auto [n, item] : combos) EXPECT_EQ(panel->combo(n)->currentIndex(), item) << n;
    // The keys are chosen at the edges of the blocks, such as 64 and 65, 120 and 121, or 176 and
    // 177, where a wrong loop order or a shift by one would show.
    const std::pair<int, const char*> bars[] = {
        {5, "Scroll_option_fading_1"},
        {8, "Scroll_option_fading_4"},
        {9, "Scroll_option_title_1"},
        {13, "Scroll_option_shadow_title_1"},
        {61, "Scroll_option_pip_fade_1"},
        {64, "Scroll_option_pip_fade_4"},
        {65, "Scroll_option_EFFHPO_pip_1"},
        {71, "Scroll_option_EFFVMS_pip_1"},
        {72, "Scroll_option_EFFHPO_holding_pip_1"},
        {78, "Scroll_option_EFFVMS_holding_pip_1"},
        {79, "Scroll_option_EFFHPO_pip_2"},
        {120, "Scroll_option_EFFVMS_holding_pip_4"},
        {121, "Scroll_option_EFFSIZ_pip_fade_1"},
        {125, "Scroll_option_EFFSIZ_holding_pip_fade_1"},
        {128, "Scroll_option_EFFSIZ_holding_pip_fade_4"},
        {129, "Scroll_option_EFFHPO_pip_fade_1"},
        {176, "Scroll_option_EFFVMP_holding_pip_fade_4"},
        {177, "Scroll_option_EFFHSIZ_pip_1"},
        {181, "Scroll_option_EFFHSIZ_holding_pip_1"},
        {185, "Scroll_option_EFFHSIZ_pip_fade_1"},
        {192, "Scroll_option_EFFHSIZ_holding_pip_fade_4"},
    };
    for (auto [key, name] : bars) {
        QScrollBar* b = bar(QString::fromLatin1(name));
        ASSERT_NE(b, nullptr) << name;
        // For example, Scroll_option_title_1 has key 9 and must show 14, while
        // Scroll_option_EFFHPO_pip_1 has key 65 and must show 65.
        EXPECT_EQ(b->value(), key <= 64 ? key + 5 : key) << name;
    }
    EXPECT_EQ(window->inputLabels()[0], "Blk");
    EXPECT_EQ(window->inputLabels()[21], "In 21");
    EXPECT_EQ(desk->inputButton(0)->text(), "Blk");
    EXPECT_EQ(panel->key(1)->text(), "1\r\nTitle"); // the combo's change handling ran
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(SettingsFileTest, TheFirstKey193IsTheBlackInputsLabel) {
    QStringList lines = file->lines();
    // A saved file has the same label in both lines with key 193. Giving them different texts
    // shows which one is used; the second must not overwrite the first.
    lines[192] = "193=Show";
    lines[193] = "193=Zero";
    writeFile("two.set", lines.join("\r\n").toLatin1() + "\r\n");
    ASSERT_TRUE(file->read(path("two.set")));
    EXPECT_EQ(window->inputLabels()[0], "Show");
    EXPECT_EQ(desk->inputButton(0)->text(), "Show");
}

TEST_F(SettingsFileTest, ABadFileChangesNoControlAndSaysWhy) {
    const QStringList good = file->lines();
    // Builds a file that is right except for one line. The keys changed this way lie below 193, so
    // the index is the key minus 1.
    auto with = [&good](int index, const QString& line) {
        QStringList lines = good;
        lines[index] = line;
        return lines.join("\r\n").toLatin1() + "\r\n";
    };
    // Starts at the second 193 line and renames all 22 labels. Key 1 is missing, so its value
    // reads as empty and the file is refused; the labels, though well formed, must not be taken
    // over either.
    QStringList labelsOnly = good.mid(193);
    for (int n = 0; n < kInputCount; ++n) labelsOnly[n] = QStringLiteral("%1=New%2").arg(193 + n).arg(n);
    QStringList firstBad = good;
    // Two bad keys in one file: the message must name the value of key 100, the lower one, and
    // nothing may be said about key 151.
    firstBad[150] = "151=oops"; // a later bad key than the one below
    firstBad[99] = "100=1x";
    struct Case {
        const char* what;
        QByteArray bytes;
        QString message;
    };
    const Case cases[] = {
        {"only the label lines", labelsOnly.join("\r\n").toLatin1(), "'' is not a valid integer value"},
        {"a bad number in key 100", with(99, "100=1x"), "'1x' is not a valid integer value"},
        {"the first bad key stops it", firstBad.join("\r\n").toLatin1(), "'1x' is not a valid integer value"},
        {"key 100 outside its bar", with(99, "100=300"), "Value 300 of key 100 out of range (0 to 255)"},
        {"the last bar below its range", with(191, "192=29"), "Value 29 of key 192 out of range (30 to 200)"},
        {"a combo item that is not offered", with(0, "1=20"), "Value 20 of key 1 out of range (0 to 19)"},
        {"a negative duration", with(4, "5=-30"), "Value -30 of key 5 out of range (5 to 250)"},
    };
    // All cases run on the same window, and lines() covers every kept control, so a value taken
    // over from one refused file would also upset the cases after it.
    for (const Case& c : cases) {
        dialogs.messages.clear();
        writeFile("bad.set", c.bytes);
        EXPECT_FALSE(file->read(path("bad.set"))) << c.what;
        EXPECT_EQ(file->lines(), good) << c.what;
        EXPECT_EQ(window->inputLabels()[0], "Black") << c.what;
        EXPECT_EQ(dialogs.texts(), QStringList{c.message}) << c.what;
        EXPECT_EQ(dialogs.messages.front().kind, Kind::Error) << c.what;
    }
}

TEST_F(SettingsFileTest, AFolderOrAPipeInPlaceOfTheFileIsRefusedWithoutWaiting) {
    const QStringList good = file->lines();
    ASSERT_TRUE(QDir(folder.path()).mkdir("folder.set"));
    // Opening a pipe for reading normally blocks until someone opens it for writing. Nobody does
    // here, so a read that did not refuse the pipe first would hang the test.
    ASSERT_EQ(mkfifo(path("pipe.set").toLocal8Bit().constData(), 0600), 0);
    for (const char* name : {"folder.set", "pipe.set", "missing.set"}) {
        dialogs.messages.clear();
        EXPECT_FALSE(file->read(path(name))) << name;
        EXPECT_EQ(file->lines(), good);
        ASSERT_EQ(dialogs.texts().size(), 1);
        EXPECT_TRUE(dialogs.texts()[0].startsWith("Cannot read " + path(name) + " ("))
            << dialogs.texts()[0].toStdString();
    }
    dialogs.messages.clear();
    // Writing has to fail with a message too when a folder already has the name.
    EXPECT_FALSE(file->write(path("folder.set")));
    ASSERT_EQ(dialogs.texts().size(), 1);
    EXPECT_TRUE(dialogs.texts()[0].startsWith("Cannot write " + path("folder.set") + " ("))
        << dialogs.texts()[0].toStdString();
}

TEST_F(SettingsFileTest, SaveAsksUntilAFileIsOpenedThenWritesToIt) {
    // One answer for each dialog, used in order. Both clicks on Save must ask, because saving
    // under a name does not make that file the opened one.
    dialogs.fileAnswers = {path("a.set"), path("b")};
    file->TBSaveSettingClick();
    file->TBSaveSettingClick();
    EXPECT_EQ(dialogs.messages.size(), 2u);
    EXPECT_EQ(fileLines("a.set").size(), 215);
    EXPECT_EQ(fileLines("b.set").size(), 215); // the extension comes with a bare name
    EXPECT_EQ(dialogs.fileDialogFolders, (QStringList{folder.path(), folder.path()}));
    for (const auto& m : dialogs.messages)
        EXPECT_EQ(m, (test::ScriptedDialogs::Message{Kind::SaveFile, "Save Effects Values & Input Name"}));

    dialogs.messages.clear();
    // The first answer is for Open, the second for Save As.
    dialogs.fileAnswers = {path("a.set"), path("c.set")};
    file->TBOpenSettingClick();
    EXPECT_EQ(file->settingsFileName(), path("a.set"));
    // Save As writes elsewhere; Save still goes to the file that was opened.
    file->TBSaveSettingAsClick();
    window->inputLabels()[3] = "Cam";
    file->TBSaveSettingClick();
    // One dialog from Open and one from Save As; the last Save went to a.set without asking.
    EXPECT_EQ(dialogs.messages.size(), 2u);
    // Label 3 has key 193 + 3 = 196, and after the doubled 193 the index equals the key. c.set was
    // written before the label changed, so it still has the default name.
    EXPECT_EQ(fileLines("a.set")[196], "196=Cam");
    EXPECT_EQ(fileLines("c.set")[196], "196=RGB/YUV3");

    dialogs.messages.clear();
    file->TBSaveSettingAsClick(); // cancelled: nothing written
    EXPECT_EQ(dialogs.messages.size(), 1u);
}

TEST_F(SettingsFileTest, ReadingSendsTheHoldingPipBarsToTheSelectedUnits) {
    // The window from SetUp was started without a unit. It is dropped so that the port exists
    // before the new start, and from here on file, panel and desk must not be used.
    window.reset();
    sim::EmulatedUnit& unit = ports.addUnit("COM5");
    start();
    advance(4000);
    window->pageControl()->setCurrentIndex(Tmainfich::TabSettings);
    // Only a selected unit gets the values, so the box is ticked, and given time to settle, before
    // the file is read.
    window->selectionPanel()->box(1)->click();
    advance(1000);
    ASSERT_TRUE(window->settingsFile()->read(QStringLiteral(BRV_TEST_DATA "/show.set")));
    advance(1000);
    // Key 1 is down with Title: its effect, then the holding PIP bars of key 1.
    EXPECT_EQ(unit.value(Reg::EFFECT), 2u);
    EXPECT_EQ(unit.value(Reg::EFFDUR), 14u); // Scroll_option_title_1, key 9
    // In this file a bar above key 64 holds its own key number, so 74, 72 and 76 identify SIZ, HPO
    // and VMP of holding_pip_1. The plain pip_1 bars would have given 67, 65 and 69.
    EXPECT_EQ(unit.value(Reg::EFFSIZ), 74u);
    EXPECT_EQ(unit.value(Reg::EFFHPO), 72u);
    EXPECT_EQ(unit.value(Reg::EFFVMP), 76u);
}

} // namespace
} // namespace brv
