/*
 * Joins the HTTP and OSC servers to the program's window and tells the operator how to reach them.
 * Both servers share one hub, which works on the window through surface_, and one access object,
 * which holds the token and the TLS identity. The constructor wires the menu, the ledger and the
 * units' reports but opens no port; start() does that and returns what went wrong as text. The
 * address and the help text are made afresh at each request from the state at that moment.
 */
#include "app/remote/remote_control.h"

#include "app/main_window.h"
#include "app/remote/remote_http_server.h"
#include "app/remote/remote_osc_server.h"
#include "app/remote/show_lock.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QNetworkInterface>

namespace brv {

// Reads "address:port". The last colon divides the two, so "[::1]:8080" gives the host "[::1]",
// whose brackets are then taken off. The host must be a numeric address, since QHostAddress looks
// up no names: "localhost:8080" is refused. With ":8080" the address keeps the default of
// RemoteListen.
std::optional<RemoteListen> parseRemoteListen(const QString& text) {
    const qsizetype colon = text.lastIndexOf(u':');
    if (colon < 0) return std::nullopt;
    QString host = text.left(colon);
    bool ok = false;
    const uint port = text.mid(colon + 1).toUInt(&ok);
    // 65534 leaves 65535 for OSC, while 65535 would wrap round to 0 in start(). Port 0 is let
    // through and means that the system chooses.
    if (!ok || port > 65534) return std::nullopt; // OSC takes the next port
    if (host.startsWith(u'[') && host.endsWith(u']')) host = host.mid(1, host.size() - 2);
    RemoteListen listen;
    listen.port = static_cast<quint16>(port);
    if (!host.isEmpty()) {
        listen.address = QHostAddress(host);
        if (listen.address.isNull()) return std::nullopt;
    }
    return listen;
}

// The ledger line: sender, command name, then the argument's name and value, and after the arrow
// the status and message. For a command without an argument the value is left out, as it would
// mean nothing.
std::string remoteNote(std::string_view who, const remote::RemoteCommand& command, const remote::Outcome& outcome) {
    const remote::CommandSpec& rowSpec = remote::specOf(command.kind);
    std::string text = "remote " + std::string(who) + ": " + std::string(rowSpec.name);
    if (!rowSpec.argument.empty())
        text.append(" ").append(rowSpec.argument).append(" ").append(std::to_string(command.value));
    return text + " -> " + std::to_string(outcome.status) + " " + outcome.message;
}

// Access counts as wide for any listening address that is not loopback, the wildcard addresses
// included. That one flag decides whether a token and a TLS identity are wanted.
RemoteControl::RemoteControl(EventLoop& loop, Tmainfich& window, const QString& configFolder,
                             const RemoteListen& listen, QMenu* menu)
    : window_(window), listen_(listen), surface_(window), hub_(loop, surface_),
      access_(configFolder, !isLoopback(listen.address)), http_(std::make_unique<RemoteHttpServer>(hub_, access_)),
      osc_(std::make_unique<RemoteOscServer>(hub_, access_)) {
    // The operator can take remote control away at any time, and every
    // remote command is noted in the ledger with who sent it.
    QAction* enabled = menu->addAction(QStringLiteral("&Remote control enabled"));
    enabled->setObjectName(QStringLiteral("RemoteEnabledAction"));
    enabled->setCheckable(true);
    enabled->setChecked(true);
    ShowLock::markLive(enabled);
    QObject::connect(enabled, &QAction::toggled, &window, [this](bool on) { hub_.setEnabled(on); });
    // The recorder holds the window's ledger by reference, so the ledger must live as long as the
    // hub can call it.
    hub_.setRecorder([&ledger = window.commandLedger()](std::string_view who, const remote::RemoteCommand& command,
                                                        const remote::Outcome& outcome) {
        ledger.note(0, remoteNote(who, command, outcome));
    });
    // Every report of every unit, selected or not, has the hub look at the
    // state at the end of the hand-over that brought it.
    for (int i = 1; i <= Tmainfich::kMaxUnits; ++i)
        if (Tlvx7340r* link = window.unit(i)) link->OnRecString = [this](Tlvx7340r*, int) { hub_.changed(); };
    QAction* showAccess = menu->addAction(QStringLiteral("Remote &access..."));
    showAccess->setObjectName(QStringLiteral("RemoteAccessAction"));
    ShowLock::markLive(showAccess);
    // accessText() runs at each click, so the box shows the state of that moment and does not
    // follow later changes.
    QObject::connect(showAccess, &QAction::triggered, &window, [this] {
        // Not modal: a box that waits must never hold up the program's end.
        auto* box = new QMessageBox(QMessageBox::Information, QStringLiteral("Remote access"), accessText(),
                                    QMessageBox::Close, &window_);
        box->setObjectName(QStringLiteral("RemoteAccessDialog"));
        box->setAttribute(Qt::WA_DeleteOnClose);
        // Lets the operator copy the address and the fingerprint instead of typing them.
        box->setTextInteractionFlags(Qt::TextSelectableByMouse);
        box->open();
    });
}

// The units' handlers capture this object, so they are cleared before it goes; a later report
// would otherwise call into a destroyed hub.
RemoteControl::~RemoteControl() {
    for (int i = 1; i <= Tmainfich::kMaxUnits; ++i)
        if (Tlvx7340r* link = window_.unit(i)) link->OnRecString = nullptr;
}

// Returns problems and warnings joined by "; ", or an empty string when there are none. No failure
// stops the rest: without TLS the servers still start, and OSC is tried even if HTTP could not
// listen.
QString RemoteControl::start() {
    started_ = true;
    QStringList errors;
    if (access_.wide() && access_.token().isEmpty()) errors << access_.error();
    if (access_.wide() && !access_.tls()) errors << access_.tlsError() + QStringLiteral(": plain HTTP only");
    // Taken after token() and tls(), because those calls may add warnings of their own when they
    // replace a bad file.
    errors << access_.takeWarnings();
    if (!http_->listen(listen_.address, listen_.port))
        errors << QStringLiteral("HTTP on port %1: %2").arg(listen_.port).arg(http_->errorString());
    // HTTP on 8080 puts OSC on 8081. Port 0 stays 0, so that the system picks a free port for OSC
    // too; adding one would ask for port 1.
    const quint16 oscPort = listen_.port == 0 ? 0 : static_cast<quint16>(listen_.port + 1);
    if (!osc_->listen(listen_.address, oscPort))
        errors << QStringLiteral("OSC on port %1: %2").arg(oscPort).arg(osc_->errorString());
    return errors.join(QStringLiteral("; "));
}

// Asked of the servers and not of listen_, which still says 0 when the system chose the port.
quint16 RemoteControl::httpPort() const { return http_->port(); }
quint16 RemoteControl::oscPort() const { return osc_->port(); }

QString RemoteControl::panelAddress() {
    QString host = listen_.address.toString();
    if (listen_.address == QHostAddress::Any || listen_.address == QHostAddress::AnyIPv4 ||
        listen_.address == QHostAddress::AnyIPv6) {
        host = QStringLiteral("127.0.0.1");
        for (const QHostAddress& a : QNetworkInterface::allAddresses())
            if (a.protocol() == QAbstractSocket::IPv4Protocol && !a.isLoopback()) {
                host = a.toString();
                break;
            }
    }
    if (listen_.address.protocol() == QAbstractSocket::IPv6Protocol) host = u'[' + host + u']';
    // tls() yields nothing unless access is wide, so a loopback address is always given as http.
    const QString scheme = access_.tls() ? QStringLiteral("https") : QStringLiteral("http");
    QString address = QStringLiteral("%1://%2:%3/").arg(scheme, host).arg(httpPort());
    // Whoever is given this address is given the token with it. On loopback it is left out, as no
    // token is asked for there.
    if (access_.wide() && !access_.token().isEmpty()) address += QStringLiteral("?token=") + access_.token();
    return address;
}

// The order of the tests matters: before start() there are no ports to name, and while the hub is
// off an address would only lead to refusals.
QString RemoteControl::accessText() {
    if (!started_) return QStringLiteral("The remote interfaces are off (the program was started with --no-remote).");
    if (!hub_.enabled())
        return QStringLiteral(
            "Remote control is switched off (Show > Remote control enabled): every remote command "
            "is refused.");
    QString text = QStringLiteral("Tablet panel: %1\nHTTP and WebSocket on port %2, OSC on UDP port %3.\n")
                       .arg(panelAddress())
                       .arg(httpPort())
                       .arg(oscPort());
    // An empty token matches no request, so this case gives the reason instead of telling people
    // to use a token.
    if (access_.wide() && access_.token().isEmpty())
        text += QStringLiteral("Other machines are refused: %1.").arg(access_.error());
    else if (access_.wide())
        text += QStringLiteral(
                    "Other machines need the token shown in the address; OSC accepts the senders "
                    "listed under OSC_ALLOW in %1 (and, with OSC_TOKEN set, only messages that carry "
                    "it).\n%2")
                    .arg(RemoteAccess::kSettingsFileName,
                         access_.tls()
                             ? QStringLiteral("Over https:// the token travels encrypted. The program's certificate "
                                              "is its own: the browser warns once; accept it only if it shows this "
                                              "SHA-256 fingerprint:\n%1\nPlain http:// and OSC still travel in clear "
                                              "text.")
                                   .arg(access_.tls()->fingerprint())
                             : QStringLiteral("The token travels in clear text: use this only on the show's own "
                                              "network."));
    else text += QStringLiteral("Only programs on this machine can connect (start with --remote-listen to open it).");
    return text;
}

} // namespace brv
