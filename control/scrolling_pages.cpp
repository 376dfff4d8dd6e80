#include "control/scrolling_pages.h"

#include <QLayout>
#include <QScrollArea>
#include <QVBoxLayout>

namespace brv {

namespace {
const char* const kScrolledProperty = "brvPageScrolls";
} // namespace

void TScrollingPages::tabInserted(int index) {
    QTabWidget::tabInserted(index);
    QWidget* page = widget(index);
    QLayout* contents = page ? page->layout() : nullptr;
    if (!contents || page->property(kScrolledProperty).toBool()) return;
    page->setProperty(kScrolledProperty, true);
    // The page's layout, with the widgets in it, moves to the scrolled body.
    auto* body = new QWidget;
    body->setObjectName(page->objectName() + QStringLiteral("Body"));
    body->setLayout(contents);
    auto* scroll = new QScrollArea(page);
    scroll->setObjectName(page->objectName() + QStringLiteral("Scroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setWidget(body);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll);
}

} // namespace brv
