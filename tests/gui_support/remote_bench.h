#pragma once

#include "app/main_window.h"
#include "app/remote/remote_surface.h"
#include "app/selection_panel.h"
#include "control/settings_surface.h"
#include "control/switching_desk.h"
#include "device/virtual_event_loop.h"
#include "model/sequence.h"
#include "remote/remote_hub.h"
#include "sequencing/play_page.h"
#include "sequencing/playlist_panel.h"
#include "tests/gui_support/emulated_ports.h"
#include "tests/gui_support/scripted_dialogs.h"

#include <QCheckBox>
#include <QFile>
#include <QTabWidget>
#include <QTemporaryDir>

#include <memory>
#include <string>

namespace brv::test {

// The real window under virtual time with two emulated units on COM5 and
// COM6, both selected on the "&Settings" tab unless asked otherwise, and
// the remote command layer on it.
struct RemoteBench {
    VirtualEventLoop loop;
    ScriptedDialogs dialogs;
    QTemporaryDir folder;
    EmulatedPorts ports{loop};
    sim::EmulatedUnit* unit1 = nullptr;
    sim::EmulatedUnit* unit2 = nullptr;
    std::unique_ptr<Tmainfich> window;
    std::unique_ptr<WindowRemoteSurface> surface;
    std::unique_ptr<remote::RemoteHub> hub;

    explicit RemoteBench(bool select = true, sim::UnitOptions options = EmulatedPorts::fastUnit()) {
        unit1 = &ports.addUnit("COM5", options);
        unit2 = &ports.addUnit("COM6", options);
        window = std::make_unique<Tmainfich>(loop, dialogs, folder.path(), ports.access());
        surface = std::make_unique<WindowRemoteSurface>(*window);
        hub = std::make_unique<remote::RemoteHub>(loop, *surface);
        loop.advance(4000);
        if (select) {
            window->pageControl()->setCurrentIndex(Tmainfich::TabSettings);
            window->selectionPanel()->box(1)->click();
            window->selectionPanel()->box(2)->click();
            loop.advance(1000);
        }
        ports.sent.clear();
    }
    // A playlist of two one-record sequences, "Intro" and "Main" (unit 1
    // takes input 3 at 1 s), added as the operator adds them.
    void addShows() {
        for (const char* name : {"Intro", "Main"}) {
            TSequence s;
            s.setName(name);
            s.setDur(3);
            s.setSeqFileName(folder.filePath(QString::fromLatin1(name) + ".seq").toStdString());
            auto e = std::make_unique<TEffect>();
            e->setPrevC(3);
            e->setStartT(10);
            s.addEffect(std::move(e));
            s.writeFile();
            dialogs.fileAnswers.push_back(QString::fromStdString(s.SeqFileName()));
            window->playPage()->playlistPanel()->BAddSequenceClick();
        }
        dialogs.messages.clear(); // the file dialogs of the adding
    }
    TSwitchingDesk& desk() const { return *window->settingsSurface()->desk(); }
    QByteArray readFile(const QString& name) const {
        QFile file(folder.filePath(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // What the program sent on both lines since the bench was ready.
    std::string wire() const {
        auto at = [this](const char* name) {
            const auto it = ports.sent.find(name);
            return it == ports.sent.end() ? std::string() : it->second;
        };
        return "COM5:" + at("COM5") + " COM6:" + at("COM6");
    }
};

} // namespace brv::test
