#pragma once

#include "app/remote/remote_access.h"
#include "app/remote/remote_surface.h"
#include "remote/remote_hub.h"

#include <QHostAddress>
#include <QString>

#include <memory>
#include <optional>

class QMenu;

namespace brv {

class EventLoop;
class RemoteHttpServer;
class RemoteOscServer;
class Tmainfich;

// Where the remote interfaces listen: HTTP and WebSocket on port, OSC on
// port + 1 (both chosen by the system when port is 0).
struct RemoteListen {
    QHostAddress address = QHostAddress::LocalHost;
    quint16 port = 7340;
};

// "ADDR:PORT", "[V6ADDR]:PORT" or ":PORT" (loopback); nothing when bad.
std::optional<RemoteListen> parseRemoteListen(const QString& text);

// The ledger's note of a remote command: who sent it, what, and its answer.
std::string remoteNote(std::string_view who, const remote::RemoteCommand& command, const remote::Outcome& outcome);

// The remote control of the window: the command layer on its controls, the
// HTTP/WebSocket and OSC servers on it, who may use them, and the menu
// entries "&Remote control enabled" (off, every remote command is refused)
// and "Remote &access..." that shows the panel's address.
class RemoteControl {
public:
    RemoteControl(EventLoop& loop, Tmainfich& window, const QString& configFolder, const RemoteListen& listen,
                  QMenu* menu);
    ~RemoteControl();

    // Opens both servers; the text of what failed, empty when both listen.
    QString start();
    bool started() const { return started_; }

    WindowRemoteSurface& surface() { return surface_; }
    remote::RemoteHub& hub() { return hub_; }
    RemoteAccess& access() { return access_; }
    quint16 httpPort() const;
    quint16 oscPort() const;
    // The tablet panel's address, with the token when listening wider.
    QString panelAddress();
    // The text of the "Remote access" dialog.
    QString accessText();

private:
    Tmainfich& window_;
    RemoteListen listen_;
    WindowRemoteSurface surface_;
    remote::RemoteHub hub_;
    RemoteAccess access_;
    std::unique_ptr<RemoteHttpServer> http_;
    std::unique_ptr<RemoteOscServer> osc_;
    bool started_ = false;
};

} // namespace brv
