#pragma once

#include <QAction>
#include <QMenu>

#include <functional>

namespace brv {

// A submenu that asks for a second click: its one entry runs action.
inline QMenu* withConfirmEntry(QMenu* sub, const QString& name, const QString& caption, std::function<void()> action) {
    sub->setObjectName(name);
    QAction* entry = sub->addAction(caption);
    entry->setObjectName(name + QStringLiteral("Confirm"));
    QObject::connect(entry, &QAction::triggered, sub, std::move(action));
    return sub;
}

} // namespace brv
