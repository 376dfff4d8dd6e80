#include "app/port_access.h"

#include "device/com_error.h"
#include "device/com_port.h"

namespace brv {

TPortAccess comPortAccess(EventLoop& loop, PortResolver resolver) {
    auto targetFor = [resolver = std::move(resolver)](const std::string& name) { return resolver.targetFor(name); };
    TPortAccess access;
    access.makePort = [&loop, targetFor] { return std::make_unique<RoutedPort>(loop, targetFor); };
    access.describe = [targetFor](const QString& name) {
        const PortTarget target = targetFor(name.toStdString());
        return QString::fromStdString(target.net ? target.net->text() : target.path);
    };
    access.tryOpen = [&loop, targetFor](const QString& name) {
        const PortTarget target = targetFor(name.toStdString());
        if (target.net) return true;
        TComPort port(loop, [path = target.path](const std::string&) { return path; });
        port.setPort(name.toStdString());
        try {
            port.Open();
        } catch (const EComError&) {
            return false;
        }
        port.Close();
        return true;
    };
    return access;
}

} // namespace brv
