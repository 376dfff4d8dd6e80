/*
 * Binds the port operations the window needs to one port resolver, so that opening, describing and
 * testing a name all follow the same rules.
 */
#include "app/port_access.h"

namespace brv {

TPortAccess comPortAccess(EventLoop& loop, TPortResolver resolver) {
    auto targetFor = [resolver](const std::string& name) { return resolver.targetFor(name); };
    TPortAccess access;
    // The loop is held by reference and must outlive the ports; the resolver is copied.
    access.makePort = [&loop, targetFor] { return std::make_unique<RoutedPort>(loop, targetFor); };
    access.describe = [targetFor](const QString& name) {
        const PortTarget target = targetFor(name.toStdString());
        return QString::fromStdString(target.net ? target.net->text() : target.path);
    };
    access.present = [resolver](const QString& name) {
        return resolver.mapped() || resolver.exists(name.toStdString());
    };
    return access;
}

} // namespace brv
