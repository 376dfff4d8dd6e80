#pragma once

#include <QObject>

class QKeyEvent;
class QWidget;

namespace brv {

// Keeps the keyboard and the wheel from putting anything on air by
// accident. Installed on the application, it watches every widget:
//
// - a key that the focused control uses (Space on a button, a radio or a
//   check box; Return, digits, letters and arrows in a combo, a spin box,
//   a line edit, a list or a slider) goes to that control, so a live
//   shortcut (Space CUT, Return TAKE, digits inputs) fires only while focus
//   is on the live surface (a widget marked with markLive: the desk, the
//   effect keys) or on nothing that uses the key;
// - a combo, a bar or a spin box takes the wheel only when it has focus
//   (it never takes focus from the wheel); otherwise the wheel goes on to
//   the page around it, which scrolls.
class TLiveInputGuard final : public QObject {
public:
    explicit TLiveInputGuard(QObject* parent = nullptr);

    // The live surface: focus on w or inside it leaves the live keys live.
    static void markLive(QWidget* w);
    // Whether the focused widget keeps a key rather than a live shortcut.
    static bool keepsKey(const QWidget* focus, const QKeyEvent& key);
    // Gives every combo, bar and spin box under root the focus it needs.
    static void guardWheel(QWidget* root);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace brv
