#pragma once

#include "device/event_loop.h"

#include <QDialog>

#include <functional>
#include <memory>

class QLabel;
class QPushButton;

namespace brv {

// The busy indication of the scan window: a ring of dots that turns while
// the animation runs, stepped by a timer of the program's event loop.
class TSearchAnimation final : public QWidget {
public:
    TSearchAnimation(EventLoop& loop, QWidget* parent = nullptr);
    ~TSearchAnimation() override;

    void setActive(bool active);
    bool active() const;
    int step() const { return step_; }

    static constexpr int kSize = 35;
    static constexpr int kStepMs = 100;
    static constexpr int kDots = 8;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::unique_ptr<Timer> timer_;
    int step_ = 0;
};

// The scan window "Update Lvx": shown, modeless, while selected units load
// their register dumps. "Abort" closes it; the units go on loading.
class TUpdateForm final : public QDialog {
public:
    TUpdateForm(EventLoop& loop, QWidget* parent = nullptr);

    // Shows the window centred on its parent and starts the animation.
    void showScan();
    // Stops the animation and hides the window; a window that was shown
    // raises OnEndScan. A hidden one has nothing to end.
    void closeScan();

    // How far the reading is ("3 of 16: LVX04"), after the label's text.
    void setProgress(const QString& progress);
    QString text() const;

    TSearchAnimation* animation() const { return animation_; }
    QPushButton* abortButton() const { return abort_; }

    std::function<void(QObject* sender)> OnEndScan;

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    TSearchAnimation* animation_;
    QLabel* label_;
    QPushButton* abort_;
};

} // namespace brv
