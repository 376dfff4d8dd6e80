#pragma once

#include "app/main_window.h"
#include "app/param_files.h"
#include "app/selection_panel.h"
#include "control/settings_surface.h"
#include "control/switching_desk.h"
#include "control/tally_panel.h"
#include "device/virtual_event_loop.h"
#include "tests/gui_support/scripted_dialogs.h"
#include "tests/support/fake_port.h"
#include "ui/surface_style.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QString>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <span>
#include <string>
#include <vector>

inline void PrintTo(const QColor& c, std::ostream* os) { *os << c.name().toStdString(); }

namespace brv::test {

// The operator picks an item of a combo.
inline void pick(QComboBox* combo, int item) {
    combo->setCurrentIndex(item);
    emit combo->activated(item);
}

// The real main window on three fake ports (COM5 to COM7) under virtual
// time: three identified units, the first two selected on the "&Settings"
// tab. The desk and the tally panel hear the facade through the window's
// own wiring and blink on its timer. A table case that needs a fresh desk
// makes its own DeskBench.
struct DeskBench {
    static constexpr int kUnits = 3;

    DeskBench() {
        loop.advance(501); // every link probes "?"
        for (FakePort* p : ports) p->receive("DEV12\r\n");
        loop.advance(1 + 500 + 500); // connected, "#" CR LF, ready
        forgetSent();
        window->pageControl()->setCurrentIndex(Tmainfich::TabSettings);
        surface = window->findChild<TSettingsSurface*>();
        EXPECT_NE(surface, nullptr);
        desk = surface->desk();
        tally = surface->tallyPanel();
        select(1);
        select(2);
        window->show();
    }

    ~DeskBench() { window.reset(); }

    // Ticks the unit box n on the "&Settings" tab (the unit then gets "#"
    // CR LF, dropped).
    void select(int n) {
        window->selectionPanel()->box(n)->click();
        forgetSent();
    }
    void deselect(int n) { window->selectionPanel()->box(n)->click(); }

    Tlvx7340r* link(int n) { return window->unit(n); }
    // A reply line from unit n, CR LF added.
    void report(int n, const std::string& line) { port(n)->receive(line + "\r\n"); }
    // The same line from every selected unit, in unit order.
    void reportSelected(const std::string& line) {
        for (Tlvx7340r* l : window->multiLvx().Units()) report(l->Tag(), line);
    }

    // Moves virtual time on a millisecond at a time, every unit answering
    // its link's keep-alive probes as a unit does.
    void advance(std::int64_t ms) {
        for (std::int64_t i = 0; i < ms; ++i) {
            loop.advance(1);
            drain();
        }
    }

    // What went to unit n since the last look, without the keep-alive
    // probes, exactly as sent otherwise.
    std::string sentTo(int n) {
        carry();
        drain();
        std::string s;
        s.swap(wire[static_cast<std::size_t>(n - 1)]);
        return s;
    }
    // The same, one entry per send.
    std::vector<std::string> sendsTo(int n) {
        carry();
        drain();
        std::vector<std::string> sends;
        // probes left out
        for (const std::string& s : port(n)->sends)
            if (s != "?") sends.push_back(s);
        port(n)->sends.clear();
        wire[static_cast<std::size_t>(n - 1)].clear();
        return sends;
    }
    void forgetSent() {
        carry();
        drain();
        for (auto& w : wire) w.clear();
        for (FakePort* p : ports) p->sends.clear();
    }
    FakePort* port(int n) { return ports[static_cast<std::size_t>(n - 1)]; }

    template <class W = QWidget> W* find(const char* name) const {
        W* w = surface->findChild<W*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    // The operator's mouse click on a control.
    void click(const char* name) {
        if (QWidget* w = find(name)) QTest::mouseClick(w, Qt::LeftButton);
    }

    // A table of clicks on named buttons, each with the bytes every
    // selected unit then receives.
    struct ClickCase {
        const char* button;
        std::string bytes;
    };
    void expectClicks(std::span<const ClickCase> cases) {
        for (const ClickCase& c : cases) {
            SCOPED_TRACE(c.button);
            if (auto* button = find<QAbstractButton>(c.button)) button->click();
            for (Tlvx7340r* l : window->multiLvx().Units()) EXPECT_EQ(sentTo(l->Tag()), c.bytes) << "unit " << l->Tag();
        }
    }
    // A table of lines every selected unit reports, each with the button
    // that then shows checked.
    struct CheckedCase {
        const char* line;
        const char* checked;
    };
    void expectChecked(std::span<const CheckedCase> cases) {
        for (const CheckedCase& c : cases) {
            SCOPED_TRACE(c.line);
            reportSelected(c.line);
            if (auto* button = find<QAbstractButton>(c.checked)) {
                EXPECT_TRUE(button->isChecked());
            }
        }
    }

    VirtualEventLoop loop;
    ScriptedDialogs dialogs;
    QTemporaryDir folder;
    std::vector<FakePort*> ports;         // owned by the links, in unit order
    std::array<std::string, kUnits> wire; // per unit, probes left out
    std::unique_ptr<Tmainfich> window = makeWindow();
    TSwitchingDesk::InputLabels& labels = window->inputLabels();
    TSettingsSurface* surface = nullptr;
    TSwitchingDesk* desk = nullptr;
    TTallyPanel* tally = nullptr;

private:
    std::unique_ptr<Tmainfich> makeWindow() {
        EXPECT_TRUE(folder.isValid());
        QFile params(folder.filePath(kParamFileName));
        EXPECT_TRUE(params.open(QIODevice::WriteOnly));
        params.write("LVX_NBR=3\r\nBASE_PORT=COM5\r\n");
        params.close();
        TPortAccess access;
        access.makePort = [this] {
            auto port = std::make_unique<FakePort>();
            ports.push_back(port.get());
            return port;
        };
        access.present = [](const QString& name) {
            return name == QLatin1String("COM5") || name == QLatin1String("COM6") || name == QLatin1String("COM7");
        };
        return std::make_unique<Tmainfich>(loop, dialogs, folder.path(), std::move(access));
    }

    // The lines carry what waits for them, the units answering probes.
    void carry() {
        std::vector<Tlvx7340r*> links;
        for (int n = 1; n <= kUnits; ++n) links.push_back(window->unit(n));
        for (int ms = 0; ms < 60'000; ++ms) {
            bool waiting = false;
            for (Tlvx7340r* l : links) waiting = waiting || (l && l->sendQueue().waitingCommands() > 0);
            if (!waiting) break;
            loop.advance(1);
            drain();
        }
    }

    void drain() {
        for (std::size_t i = 0; i < ports.size(); ++i) {
            std::string bytes;
            bytes.swap(ports[i]->sent); // the sends stay for sendsTo
            bool probed = false;
            for (char c : bytes) {
                if (c == '?') probed = true;
                else wire[i] += c;
            }
            if (probed) ports[i]->receive("DEV12\r\n");
        }
    }
};

class DeskTest : public ::testing::Test, protected DeskBench {};

// How a text control looks: what a report may change and a click must not.
struct Look {
    QString text;
    bool down = false;
    bool enabled = true;
    bool bold = false;
    bool underline = false;
    int pointSize = 0;
    QColor colour;
    bool operator==(const Look&) const = default;
};

inline Look lookOf(const QWidget* w) {
    Look l;
    if (auto* b = qobject_cast<const QAbstractButton*>(w)) {
        l.text = b->text();
        l.down = b->isChecked();
    } else if (auto* label = qobject_cast<const QLabel*>(w)) {
        l.text = label->text();
    }
    l.enabled = w->isEnabled();
    l.bold = w->font().bold();
    l.underline = w->font().underline();
    l.pointSize = w->font().pointSize();
    l.colour = textColour(w);
    return l;
}

// Every button and label of the surface, by object name.
inline std::vector<std::pair<QString, Look>> looks(const QWidget* root) {
    std::vector<std::pair<QString, Look>> all;
    for (const QWidget* w : root->findChildren<QWidget*>())
        if (qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QLabel*>(w))
            all.emplace_back(w->objectName(), lookOf(w));
    return all;
}

inline std::ostream& operator<<(std::ostream& os, const Look& l) {
    return os << '"' << l.text.toStdString() << "\" down=" << l.down << " enabled=" << l.enabled << " bold=" << l.bold
              << " underline=" << l.underline << " size=" << l.pointSize << " colour=" << l.colour.name().toStdString();
}

} // namespace brv::test
