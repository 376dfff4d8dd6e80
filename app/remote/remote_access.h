#pragma once

#include <QHostAddress>
#include <QList>
#include <QSslCertificate>
#include <QSslKey>
#include <QString>
#include <QStringList>

#include <optional>
#include <string>
#include <vector>

namespace brv {

bool isLoopback(const QHostAddress& address);

// What the HTTP server presents to clients that speak TLS.
struct TlsIdentity {
    QSslCertificate certificate;
    QSslKey key;
    // SHA-256 of the certificate, as "AB:CD:...": what a client compares.
    QString fingerprint() const;
};

// Who may use the remote interfaces. On the loopback interface everyone on
// this machine may. Opened wider, HTTP and WebSocket requests from other
// machines need the token (kept in the configuration folder, readable by
// the owner only, made on first use), and OSC takes packets only from the
// senders listed in "remote.ini" (key OSC_ALLOW, addresses separated by
// commas) and, when OSC_TOKEN is set there, only messages that carry it.
// HTTP_HOSTS lists further names the HTTP server may be addressed by.
// Opened wider, the HTTP server also speaks TLS, with a key and a
// certificate signed by itself, made on first use and kept beside the token.
class RemoteAccess {
public:
    static const QString kTokenFileName;    // "remote-token"
    static const QString kSettingsFileName; // "remote.ini"
    static const QString kTlsFileName;      // "remote-tls.pem": certificate, then key

    // wide: listening beyond the loopback interface. trustLoopback false
    // treats this machine like any other (for tests of the refusals).
    RemoteAccess(const QString& configFolder, bool wide, bool trustLoopback = true);

    bool wide() const { return wide_; }
    // The token, made and stored when missing. Empty when it could not be
    // read or stored safely (then no request from another machine is let in).
    const QString& token();
    QString error() const { return error_; }
    // The TLS identity, made and stored when missing; nothing when not
    // listening wider, or when it could not be read or made (then tlsError
    // says why, and the server speaks plain HTTP only).
    const std::optional<TlsIdentity>& tls();
    QString tlsError() const { return tlsError_; }
    // What the operator should know: a configuration folder others may
    // write, a token that was replaced. Each is said once.
    QStringList takeWarnings();

    // Trusted: this machine (unless treated like any other).
    bool trusted(const QHostAddress& peer) const { return trustLoopback_ && isLoopback(peer); }
    bool tokenMatches(const QString& presentedToken);
    bool oscAllowed(const QHostAddress& sender) const;
    // The OSC token a message from that sender must carry as its last
    // string argument; empty when none is needed.
    std::string oscTokenFor(const QHostAddress& sender) const;
    // The host names of "HTTP_HOSTS", in small letters.
    const std::vector<std::string>& httpHosts() const { return httpHosts_; }

private:
    QString folder_;
    bool wide_;
    bool trustLoopback_;
    QString token_;
    QString error_;
    std::optional<TlsIdentity> tls_;
    bool tlsRead_ = false;
    QString tlsError_;
    QStringList warnings_;
    QList<QHostAddress> oscSenders_;
    std::string oscToken_;
    std::vector<std::string> httpHosts_;

    QString readToken(const QString& path, bool& replace);
};

} // namespace brv
