#include "app/simulated_units.h"

#include "app/param_files.h"
#include "app/port_names.h"

#include <QDir>

#include <algorithm>
#include <system_error>

namespace brv {

QString TSimulatedUnits::start(const QString& configFolder, int count, std::uint32_t unitOptions) {
    folder = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/brelvana-sim-XXXXXX"));
    if (!folder->isValid()) return QStringLiteral("cannot make a folder for the emulated units");
    portsFolder = QDir(folder->path()).filePath(QStringLiteral("ports")).toStdString();
    TParamList params;
    params.loadFromFile(QDir(configFolder).filePath(kParamFileName));
    sim::HostOptions options;
    options.dir = portsFolder;
    options.first = std::max(1, enumerationStart(firstPortFrom(params, kThisPlatform)));
    options.count = count;
    options.unit.options = unitOptions;
    try {
        host = std::make_unique<sim::UnitHost>(options);
        host->start();
    } catch (const std::system_error& e) {
        return QStringLiteral("cannot start the emulated units: %1").arg(QString::fromLocal8Bit(e.what()));
    }
    return {};
}

} // namespace brv
