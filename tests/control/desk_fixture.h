#pragma once

#include "control/settings_surface.h"
#include "control/surface_style.h"
#include "control/switching_desk.h"
#include "control/tally_panel.h"
#include "device/unit_facade.h"
#include "device/virtual_event_loop.h"
#include "tests/support/link_harness.h"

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
// main window wires its pages: every facade event passed to each handler
// registered for it, and a 1000 ms blink timer.
// A table case that needs a fresh desk makes its own DeskBench.
struct DeskBench {
    static constexpr int kUnits = 3;

    DeskBench() {
        for (int i = 1; i <= kUnits; ++i) {
            auto h = std::make_unique<LinkHarness>(loop, i);
            h->bringUp("COM" + std::to_string(i));
            units.push_back(std::move(h));
        }
        facade = std::make_unique<TMultiLvx7340r>();
        for (std::size_t i = 0; i < kRegisterCount; ++i) {
            const Reg r = static_cast<Reg>(i);
            facade->changeEvent(r) = [this, i](Tlvx7340r* sender, int unit) {
                for (auto& handler : handlers[i]) handler(sender, unit);
            };
        }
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
            *facade, labels, [this](int unit, bool take) { takeStates.push_back({unit, take}); });
        surface->connectTo({[this](Reg r, TLvxNotifyEvent h) { handlers[indexOf(r)].push_back(std::move(h)); },
                            [this](std::function<void()> b) { blinks.push_back(std::move(b)); }});
        desk = surface->desk();
        tally = surface->tallyPanel();
        select(1);
        select(2);
        surface->show();
    }

    ~DeskBench() {
        surface.reset();
        facade.reset(); // lets go of the links before they go
    }

    // Adds unit n to the selection (the unit then gets "#" CR LF, dropped).
    void select(int n) {
        facade->AddUnit(units[static_cast<std::size_t>(n - 1)]->link.get());
        units[static_cast<std::size_t>(n - 1)]->port->takeSent();
        clignotant->setEnabled(true);
    }

    // One reply line from unit n (CR LF added).
    void report(int n, const std::string& line) {
        units[static_cast<std::size_t>(n - 1)]->port->receive(line + "\r\n");
    }
    // The same line from every selected unit, in unit order.
    void reportSelected(const std::string& line) {
        for (Tlvx7340r* link : facade->Units()) report(link->Tag(), line);
    }

    // What went to unit n since the last look.
    std::string sentTo(int n) { return units[static_cast<std::size_t>(n - 1)]->port->takeSent(); }
    std::vector<std::string> sendsTo(int n) {
        auto sends = units[static_cast<std::size_t>(n - 1)]->port->sends;
        units[static_cast<std::size_t>(n - 1)]->port->takeSent();
        return sends;
    }
    void forgetSent() {
        for (auto& u : units) u->port->takeSent();
    }

    template <class W = QWidget> W* find(const char* name) const {
        W* w = surface->findChild<W*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    // The operator's mouse click on a control.
    void click(const char* name) {
        if (QWidget* w = find(name)) QTest::mouseClick(w, Qt::LeftButton);
    }

    VirtualEventLoop loop;
    std::vector<std::unique_ptr<LinkHarness>> units;
    std::unique_ptr<TMultiLvx7340r> facade;
    std::array<std::vector<TLvxNotifyEvent>, kRegisterCount> handlers;
    std::vector<std::function<void()>> blinks;
    std::unique_ptr<Timer> clignotant;
    TSwitchingDesk::InputLabels labels;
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
