#include "app/param_files.h"

namespace brv {

QString firstPortFrom(const TParamList& params, PlatformFamily family) {
    const QString first = params.value(QStringLiteral("BASE_PORT"));
    return isValidPortName(first, family) ? first : kDefaultFirstPort;
}

} // namespace brv
