/*
 * Gives the commands of the live surface their keyboard shortcuts. One static table holds a row
 * for each command, and the constructor makes one QAction per row in the same order, so a row
 * number means the same command in the table, in actions_ and in the dialog. A key press triggers
 * its action, which hands the row's command to surface_.execute(). Keys start as the table's
 * defaults, load() lays the saved ones over them, and the dialog later changes them through
 * apply(), which also renews the tool tips and saves.
 */
#include "app/remote/live_shortcuts.h"

#include "app/main_window.h"
#include "app/param_list.h"
#include "control/effect_panel.h"
#include "control/label_button.h"
#include "control/settings_surface.h"
#include "control/switching_desk.h"
#include "remote/remote_hub.h"
#include "ui/dialogs.h"

#include <QAction>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QHeaderView>
#include <QKeySequenceEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace brv {

using remote::CommandKind;

const QString LiveShortcuts::kFileName = QStringLiteral("shortcuts.ini");

namespace {
// A command the operator left without a key (a missing line means the default).
const QString kNoKey = QStringLiteral("none");
} // namespace

// Built on the first call and kept until the program ends, so references to it stay good. The file
// goes by key name and not by row number: rows can be moved without misreading saved keys, but a
// row whose name changes falls back to its default.
const std::vector<ShortcutSpec>& shortcutSpecs() {
    static const std::vector<ShortcutSpec> rowSpecs = [] {
        std::vector<ShortcutSpec> out;
        // Inputs on the number row as on a switcher's preview bus: Black on
        // B, 1 to 9 and 0 for inputs 1 to 10, with Shift for 11 to 20.
        out.push_back({QStringLiteral("INPUT0"),
                       QStringLiteral("Preview Black"),
                       {CommandKind::Preview, 0},
                       QKeySequence(Qt::Key_B)});
        const Qt::Key digits[] = {Qt::Key_1, Qt::Key_2, Qt::Key_3, Qt::Key_4, Qt::Key_5,
                                  Qt::Key_6, Qt::Key_7, Qt::Key_8, Qt::Key_9, Qt::Key_0};
        // Input 10 takes digits[9], the 0 key. Input 11 takes digits[0] with Shift, and input 20
        // takes digits[9] with Shift. An input above 20 fits neither range and starts with an
        // empty sequence.
        for (int input = 1; input < kInputCount; ++input) {
            QKeySequence keys;
            if (input <= 10) keys = QKeySequence(digits[input - 1]);
            else if (input <= 20) keys = QKeySequence(Qt::SHIFT | digits[input - 11]);
            out.push_back({QStringLiteral("INPUT%1").arg(input),
                           QStringLiteral("Preview input %1").arg(input),
                           {CommandKind::Preview, input},
                           keys});
        }
        out.push_back({QStringLiteral("CUT"), QStringLiteral("CUT"), {CommandKind::Cut}, QKeySequence(Qt::Key_Space)});
        out.push_back(
            {QStringLiteral("TAKE"), QStringLiteral("TAKE"), {CommandKind::Take}, QKeySequence(Qt::Key_Return)});
        // Qt numbers its digit keys in a row from Key_0, so key 3 gives Ctrl+3. Ctrl keeps these
        // apart from the plain and shifted digits of the inputs.
        for (int key = 1; key <= 5; ++key)
            out.push_back({QStringLiteral("EFFECT%1").arg(key),
                           key == 5 ? QStringLiteral("Extended effect key") : QStringLiteral("Effect key %1").arg(key),
                           {CommandKind::EffectKey, key},
                           QKeySequence(Qt::CTRL | (Qt::Key_0 + key))});
        out.push_back({QStringLiteral("PLAY"), QStringLiteral("Play"), {CommandKind::Play}, QKeySequence(Qt::Key_F10)});
        out.push_back({QStringLiteral("STOP"), QStringLiteral("Stop"), {CommandKind::Stop}, QKeySequence(Qt::Key_F12)});
        return out;
    }();
    return rowSpecs;
}

// The window becomes the parent of this object and of the actions. Its tabs, settings surface and
// effect panel must exist by now, since the tool tips and the first followTab() use them. The
// surface and the dialogs are held by reference and must outlive this object.
LiveShortcuts::LiveShortcuts(Tmainfich& window, remote::RemoteSurface& surface, Dialogs& dialogs,
                             const QString& configFolder, QMenu* menu)
    : QObject(&window), window_(window), surface_(surface), dialogs_(dialogs),
      path_(QDir(configFolder).filePath(kFileName)) {
    for (const ShortcutSpec& rowSpec : shortcutSpecs()) {
        auto* action = new QAction(rowSpec.caption, &window);
        action->setObjectName(QStringLiteral("Shortcut_") + rowSpec.key);
        // The default must be set before load(), which takes the action's present key when the
        // file has no line for it.
        action->setShortcut(rowSpec.defaults);
        action->setShortcutContext(Qt::WindowShortcut);
        const remote::RemoteCommand command = rowSpec.command;
        connect(action, &QAction::triggered, this, [this, command] { surface_.execute(command); });
        // Qt listens for a shortcut only once its action belongs to a widget. These actions are
        // put in no menu here, so without this line their keys would do nothing.
        window.addAction(action);
        actions_.push_back(action);
    }
    load();
    showKeysInToolTips();
    // The live surface's keys act only while it is shown, so that the other
    // pages keep their own keys (Enter plays on "&Play", the editor's keys).
    auto followTab = [this](int tab) {
        // Play and Stop are passed over and so stay enabled on every page.
        for (std::size_t i = 0; i < actions_.size(); ++i) {
            const CommandKind kind = shortcutSpecs()[i].command.kind;
            if (kind != CommandKind::Play && kind != CommandKind::Stop)
                actions_[i]->setEnabled(tab == Tmainfich::TabSettings);
        }
    };
    connect(window.pageControl(), &QTabWidget::currentChanged, this, followTab);
    // currentChanged comes only with a change, so the page already showing is handled here;
    // otherwise every key would be live until the first change of page.
    followTab(window.pageControl()->currentIndex());
    QAction* entry = menu->addAction(QStringLiteral("&Keyboard shortcuts..."));
    entry->setObjectName(QStringLiteral("KeyboardShortcutsAction"));
    connect(entry, &QAction::triggered, this, &LiveShortcuts::showDialog);
}

// The row must lie within the table: action() uses at(), which throws for any other number.
QKeySequence LiveShortcuts::keys(int row) const { return action(row)->shortcut(); }

// Without a readable file the keys stay as they are. Otherwise the full list is made first,
// defaults included, and set only after the check for doubles, because a saved key can clash with
// a default: with CUT=B and no line for INPUT0, both rows hold B and both end with none. Qt
// triggers neither of two enabled actions that share a key in one window.
void LiveShortcuts::load() {
    TParamList file;
    if (!file.loadFromFile(path_)) return;
    const auto& rowSpecs = shortcutSpecs();
    std::vector<QKeySequence> keys;
    for (std::size_t i = 0; i < rowSpecs.size(); ++i) {
        const QString text = file.value(rowSpecs[i].key);
        if (text.isEmpty()) keys.push_back(actions_[i]->shortcut());
        else keys.push_back(text == kNoKey ? QKeySequence() : QKeySequence(text, QKeySequence::PortableText));
    }
    // A file with one key twice is taken as far as it is sound: the keys
    // given twice go back to none.
    for (std::size_t i = 0; i < keys.size(); ++i)
        for (std::size_t j = i + 1; j < keys.size(); ++j)
            if (!keys[i].isEmpty() && keys[i] == keys[j]) keys[i] = keys[j] = QKeySequence();
    for (std::size_t i = 0; i < keys.size(); ++i) actions_[i]->setShortcut(keys[i]);
}

// Every row is written, also those still at their default. A row without a key must be written as
// "none": were CUT left out or empty, load() would give it Space again.
bool LiveShortcuts::save() const {
    TParamList file;
    const auto& rowSpecs = shortcutSpecs();
    for (std::size_t i = 0; i < rowSpecs.size(); ++i)
        file.setValue(rowSpecs[i].key, actions_[i]->shortcut().isEmpty()
                                           ? kNoKey
                                           : actions_[i]->shortcut().toString(QKeySequence::PortableText));
    return file.saveToFile(path_);
}

// All pairs are compared before anything is set, so a refusal leaves the old keys working. Empty
// sequences never clash, as many commands may go without a key.
bool LiveShortcuts::apply(const std::vector<QKeySequence>& keys) {
    const auto& rowSpecs = shortcutSpecs();
    for (std::size_t i = 0; i < keys.size(); ++i)
        for (std::size_t j = i + 1; j < keys.size(); ++j)
            if (!keys[i].isEmpty() && keys[i] == keys[j]) {
                dialogs_.warning(
                    QStringLiteral("The key %1 is given to both \"%2\" and \"%3\".")
                        .arg(keys[i].toString(QKeySequence::NativeText), rowSpecs[i].caption, rowSpecs[j].caption));
                return false;
            }
    for (std::size_t i = 0; i < keys.size() && i < actions_.size(); ++i) actions_[i]->setShortcut(keys[i]);
    showKeysInToolTips();
    // A failed write is reported but not undone: the new keys hold until the program ends, and
    // true is still returned, so the dialog closes.
    if (!save()) dialogs_.error(QStringLiteral("Cannot write %1").arg(path_));
    return true;
}

// Null for Play and Stop, which have no button here; showKeysInToolTips() passes over such rows.
QAbstractButton* LiveShortcuts::buttonOf(const remote::RemoteCommand& command) const {
    TSwitchingDesk* desk = window_.settingsSurface()->desk();
    switch (command.kind) {
    case CommandKind::Preview: return desk->inputButton(command.value);
    case CommandKind::Cut: return desk->cutButton();
    case CommandKind::Take: return desk->takeButton();
    case CommandKind::EffectKey: return window_.effectPanel()->effectKey(command.value);
    default: return nullptr;
    }
}

// Run again after each change of keys, so it must not build on the text it wrote last time. For
// plain buttons the first tool tip is kept in a dynamic property, and each call starts from that.
void LiveShortcuts::showKeysInToolTips() const {
    static const char* const kOwnTip = "brvOwnToolTip";
    const auto& rowSpecs = shortcutSpecs();
    for (std::size_t i = 0; i < rowSpecs.size(); ++i) {
        QAbstractButton* button = buttonOf(rowSpecs[i].command);
        if (!button) continue;
        const QKeySequence keys = actions_[i]->shortcut();
        const QString live = keys.isEmpty() ? QString()
                                            : rowSpecs[i].caption + QStringLiteral(" (") +
                                                  keys.toString(QKeySequence::NativeText) + u')';
        // An input button keeps its label in its tool tip as the label changes.
        if (auto* input = dynamic_cast<TLabelButton*>(button)) {
            input->setToolTipNote(live, TLabelButton::Note::Shortcut);
            continue;
        }
        // The test is isValid() and not whether the text is empty: a button that began without a
        // tool tip stores an empty string, which still counts as stored. Otherwise the next call
        // would take the shortcut text for the button's own.
        if (!button->property(kOwnTip).isValid()) button->setProperty(kOwnTip, button->toolTip());
        const QString own = button->property(kOwnTip).toString();
        button->setToolTip(live.isEmpty() ? own : own.isEmpty() ? live : own + u'\n' + live);
    }
}

// Shows the keys now in force in one editor per row. Nothing reaches the actions before OK, so
// Cancel has nothing to undo. The dialog deletes itself on closing, and the editors go with it.
void LiveShortcuts::showDialog() {
    auto* dialog = new QDialog(&window_);
    dialog->setObjectName(QStringLiteral("ShortcutsDialog"));
    dialog->setWindowTitle(QStringLiteral("Keyboard shortcuts"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(dialog);
    const auto& rowSpecs = shortcutSpecs();
    auto* table = new QTableWidget(static_cast<int>(rowSpecs.size()), 2, dialog);
    table->setHorizontalHeaderLabels({QStringLiteral("Command"), QStringLiteral("Key")});
    table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    table->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    table->verticalHeader()->hide();
    std::vector<QKeySequenceEdit*> edits;
    for (int row = 0; row < table->rowCount(); ++row) {
        auto* caption = new QTableWidgetItem(rowSpecs[static_cast<std::size_t>(row)].caption);
        // Without the selectable and editable flags the caption can be read but not changed.
        caption->setFlags(Qt::ItemIsEnabled);
        table->setItem(row, 0, caption);
        auto* edit = new QKeySequenceEdit(keys(row), table);
        table->setCellWidget(row, 1, edit);
        edits.push_back(edit);
    }
    layout->addWidget(table);
    auto* buttons = new QDialogButtonBox(
        QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::RestoreDefaults, dialog);
    layout->addWidget(buttons);
    // This button only refills the editors; the defaults still need OK to take effect. The
    // captured rowSpecs refers to the static table, so it stays good after showDialog() has
    // returned.
    connect(buttons->button(QDialogButtonBox::RestoreDefaults), &QPushButton::clicked, dialog, [edits, &rowSpecs] {
        for (std::size_t i = 0; i < edits.size(); ++i) edits[i]->setKeySequence(rowSpecs[i].defaults);
    });
    connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    connect(buttons, &QDialogButtonBox::accepted, dialog, [this, dialog, edits] {
        std::vector<QKeySequence> chosen;
        for (QKeySequenceEdit* e : edits) chosen.push_back(e->keySequence());
        // On a clash apply() has already warned, and the dialog stays open with the operator's
        // entries for correction.
        if (apply(chosen)) dialog->accept();
    });
    dialog->resize(420, 560);
    // open() returns at once, unlike exec(), so the dialog must live on the heap.
    dialog->open();
}

} // namespace brv
