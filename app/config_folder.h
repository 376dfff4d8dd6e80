#pragma once

#include <QString>

namespace brv {

// The folder that holds "BRV7340r.ini", "input.ini" and the port map
// `ports/`: the --config-dir option when given, else
// $XDG_CONFIG_HOME/brelvana, else ~/.config/brelvana. The folder is made
// when missing; an empty result means it could not be made.
QString resolveConfigFolder(const QString& option);

} // namespace brv
