#pragma once

#include <QTabWidget>

namespace brv {

// A page control whose tabs stay in view: each page's contents scroll
// inside the page when the room left is too short for them, so a short
// window hides neither the page tabs nor a control. The pages stay the
// widgets added (indexOf, widget and their children are unchanged); only
// what they lay out moves into a scroll area of their own.
class TScrollingPages final : public QTabWidget {
public:
    explicit TScrollingPages(QWidget* parent = nullptr) : QTabWidget(parent) {}

protected:
    void tabInserted(int index) override;
};

} // namespace brv
