#pragma once

#include <QHostAddress>
#include <QList>
#include <QString>

namespace brv {

// Who may use the remote interfaces. On the loopback interface everyone on
// this machine may. Opened wider, HTTP and WebSocket requests from other
// machines need the token (kept in the configuration folder, readable by
// the owner only, made on first use), and OSC takes packets only from the
// senders listed in "remote.ini" (key OSC_ALLOW, addresses separated by
// commas).
class RemoteAccess {
public:
    static const QString kTokenFileName;  // "remote-token"
    static const QString kSettingsFileName; // "remote.ini"

    // wide: listening beyond the loopback interface. trustLoopback false
    // treats this machine like any other (for tests of the refusals).
    RemoteAccess(const QString& configFolder, bool wide, bool trustLoopback = true);

    bool wide() const { return wide_; }
    // The token, made and stored when missing. Empty when it could not be
    // stored (then no request from another machine is let in).
    const QString& token();
    QString error() const { return error_; }

    bool httpAllowed(const QHostAddress& peer, const QString& presentedToken);
    bool oscAllowed(const QHostAddress& sender) const;

private:
    QString folder_;
    bool wide_;
    bool trustLoopback_;
    QString token_;
    QString error_;
    QList<QHostAddress> oscSenders_;
};

bool isLoopback(const QHostAddress& address);

} // namespace brv
