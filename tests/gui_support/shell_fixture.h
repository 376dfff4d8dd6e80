#pragma once

#include "app/main_window.h"
#include "device/virtual_event_loop.h"
#include "tests/gui_support/emulated_ports.h"
#include "tests/gui_support/scripted_dialogs.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>

namespace brv::test {

// The main window under virtual time, in a fresh configuration folder, on a
// bench of emulated ports.
class ShellTest : public ::testing::Test {
protected:
    VirtualEventLoop loop;
    ScriptedDialogs dialogs;
    QTemporaryDir folder;
    EmulatedPorts ports{loop};
    std::unique_ptr<Tmainfich> window;

    void start() {
        ASSERT_TRUE(folder.isValid());
        window = std::make_unique<Tmainfich>(loop, dialogs, folder.path(), ports.access());
    }
    void advance(int ms) { loop.advance(ms); }

    QString path(const QString& name) const { return folder.filePath(name); }
    QByteArray readFile(const QString& name) const;
    void writeFile(const QString& name, const QByteArray& bytes) const;

    // Starts with units on the given port names and waits until every link
    // has loaded its dump.
    void startWithUnits(const QStringList& names, int settleMs = 4000);
    // Shows the "&Settings" tab, ticks these units and waits for their dumps.
    void selectOnSettingsTab(std::initializer_list<int> units, int dumpMs = 1000);
};

} // namespace brv::test
