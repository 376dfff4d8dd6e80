#pragma once

#include "app/param_list.h"
#include "app/port_names.h"

#include <QString>

namespace brv {

// The parameter file both programs read from the configuration folder.
inline const QString kParamFileName = QStringLiteral("BRV7340r.ini");
// The first port of a new parameter file.
inline const QString kDefaultFirstPort = QStringLiteral("COM5");

// The first port of a parameter list: "BASE_PORT" when it is a port name of
// the family, else COM5 (the file keeps what it holds).
QString firstPortFrom(const TParamList& params, PlatformFamily family);

} // namespace brv
