#include "app/menu_corner.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QMenuBar>
#include <QResizeEvent>

namespace brv {

TMenuCorner::TMenuCorner(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("MenuCorner"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
}

void TMenuCorner::add(QWidget* widget) { layout()->addWidget(widget); }

bool TMenuCorner::event(QEvent* event) {
    const bool done = QWidget::event(event);
    if (event->type() == QEvent::LayoutRequest)
        if (auto* bar = qobject_cast<QMenuBar*>(parentWidget())) {
            QResizeEvent again(bar->size(), bar->size());
            QCoreApplication::sendEvent(bar, &again);
        }
    return done;
}

} // namespace brv
