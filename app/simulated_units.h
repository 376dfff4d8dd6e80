#pragma once

#include "sim/unit_host.h"

#include <QString>
#include <QTemporaryDir>

#include <cstdint>
#include <memory>
#include <string>

namespace brv {

// Emulated units for --simulate N: N units on pseudo-terminals bound to the
// first N ports from the configured first port, in a private folder of
// their own through which alone port names resolve, so no real port is
// touched.
struct TSimulatedUnits {
    std::unique_ptr<QTemporaryDir> folder;
    std::unique_ptr<sim::UnitHost> host;
    std::string portsFolder;

    // Starts them, each with these option bits (OPT); the error text, or
    // empty on success.
    QString start(const QString& configFolder, int count, std::uint32_t unitOptions = sim::UnitOptions{}.options);
};

} // namespace brv
