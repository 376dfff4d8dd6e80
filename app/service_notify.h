#pragma once

#include <string>

namespace brv {

// Tells the service manager that started the program (a systemd unit of
// Type=notify) how it is, e.g. "READY=1\nSTATUS=playing": one datagram to
// the socket named in $NOTIFY_SOCKET. Nothing happens without it. False
// when the message could not be sent.
bool notifyService(const std::string& state);

} // namespace brv
