#pragma once

#include <QByteArray>

namespace brv {

// A new key (EC P-256) and a certificate for it signed by itself, valid for
// ten years, both in PEM, the certificate first; empty when it could not be
// made. The remote server presents it beyond loopback: clients check it by
// its fingerprint, as the operator reads it in "Remote access".
QByteArray makeSelfSignedPem();

} // namespace brv
