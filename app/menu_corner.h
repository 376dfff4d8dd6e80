#pragma once

#include <QWidget>

namespace brv {

// The widgets in the menu bar's right corner, side by side. The menu bar
// places its corner only when it is resized or the corner is shown, so the
// corner asks it to place it again whenever what it holds changes its size.
class TMenuCorner final : public QWidget {
public:
    explicit TMenuCorner(QWidget* parent = nullptr);

    void add(QWidget* widget);

protected:
    bool event(QEvent* event) override;
};

} // namespace brv
