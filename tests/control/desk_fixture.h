#pragma once

#include "control/settings_surface.h"
#include "control/surface_style.h"
#include "control/switching_desk.h"
#include "control/tally_panel.h"
#include "tests/gui_support/facade_bench.h"
#include "tests/gui_support/scripted_dialogs.h"

#include <QAbstractButton>
#include <QColor>
#include <QLabel>
#include <QString>
#include <QTest>
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

inline void PrintTo(const QColor& c, std::ostream* os) { *os << c.name().toStdString(); }

namespace brv::test {

// Three identified units on fake ports under virtual time, the first two
// selected in a real facade, and the settings surface wired the way the
// main window wires its pages (the facade bench's fan-out), with a 1000 ms
// blink timer. A table case that needs a fresh desk makes its own DeskBench.
struct DeskBench : FacadeBench {
    static constexpr int kUnits = 3;

    DeskBench() : FacadeBench(kUnits) {
        clignotant = loop.createTimer([this] {
            for (auto& blink : blinks) blink();
        });
        clignotant->setInterval(1000);

        labels[0] = "Black";
        for (int n = 1; n <= 8; ++n) labels[n] = QStringLiteral("RGB/YUV%1").arg(n);
        for (int n = 9; n <= 16; ++n) labels[n] = QStringLiteral("Composite%1").arg(n);
        for (int n = 17; n <= 20; ++n) labels[n] = QStringLiteral("S. Video%1").arg(n - 16);
        labels[21] = "SDI";

        surface = std::make_unique<TSettingsSurface>(
            facade, labels, dialogs, [this](int unit, bool take) { takeStates.push_back({unit, take}); });
        PageWiring deskWiring = wiring;
        deskWiring.onBlink = [this](std::function<void()> b) { blinks.push_back(std::move(b)); };
        surface->connectTo(deskWiring);
        desk = surface->desk();
        tally = surface->tallyPanel();
        select(1);
        select(2);
        surface->show();
    }

    ~DeskBench() { surface.reset(); }

    // Adds unit n to the selection (the unit then gets "#" CR LF, dropped).
    void select(int n) {
        facade.AddUnit(link(n));
        port(n)->takeSent();
        clignotant->setEnabled(true);
    }

    // The same line from every selected unit, in unit order.
    void reportSelected(const std::string& line) {
        for (Tlvx7340r* l : facade.Units()) report(l->Tag(), line);
    }

    // What went to unit n since the last look, exactly as sent.
    std::string sentTo(int n) { return port(n)->takeSent(); }
    std::vector<std::string> sendsTo(int n) {
        auto sends = port(n)->sends;
        port(n)->takeSent();
        return sends;
    }
    void forgetSent() {
        for (auto& u : units) u->port->takeSent();
    }
    FakePort* port(int n) { return units[static_cast<std::size_t>(n - 1)]->port; }

    template <class W = QWidget> W* find(const char* name) const {
        W* w = surface->findChild<W*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    // The operator's mouse click on a control.
    void click(const char* name) {
        if (QWidget* w = find(name)) QTest::mouseClick(w, Qt::LeftButton);
    }

    std::vector<std::function<void()>> blinks;
    std::unique_ptr<Timer> clignotant;
    TSwitchingDesk::InputLabels labels;
    ScriptedDialogs dialogs;
    std::vector<std::pair<int, bool>> takeStates;
    std::unique_ptr<TSettingsSurface> surface;
    TSwitchingDesk* desk = nullptr;
    TTallyPanel* tally = nullptr;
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
    return os << '"' << l.text.toStdString() << "\" down=" << l.down << " enabled=" << l.enabled
              << " bold=" << l.bold << " underline=" << l.underline << " size=" << l.pointSize << " colour="
              << l.colour.name().toStdString();
}

} // namespace brv::test
