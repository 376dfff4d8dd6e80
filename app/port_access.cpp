#include "app/port_access.h"

#include "device/com_error.h"
#include "device/com_port.h"

namespace brv {

TPortAccess comPortAccess(EventLoop& loop, PortResolver resolver) {
    auto pathFor = [resolver = std::move(resolver)](const std::string& name) { return resolver.pathFor(name); };
    TPortAccess access;
    access.makePort = [&loop, pathFor] { return std::make_unique<TComPort>(loop, pathFor); };
    access.tryOpen = [&loop, pathFor](const QString& name) {
        TComPort port(loop, pathFor);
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
