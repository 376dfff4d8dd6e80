#include "app/config_folder.h"

#include <QDir>

namespace brv {

QString resolveConfigFolder(const QString& option) {
    QString folder = option;
    if (folder.isEmpty()) {
        QString xdg = qEnvironmentVariable("XDG_CONFIG_HOME");
        // A relative XDG_CONFIG_HOME is invalid and must be ignored.
        if (xdg.isEmpty() || QDir::isRelativePath(xdg)) xdg = QDir::homePath() + QStringLiteral("/.config");
        folder = xdg + QStringLiteral("/brelvana");
    }
    QDir dir(folder);
    if (!dir.exists() && !dir.mkpath(QStringLiteral("."))) return {};
    return dir.absolutePath();
}

} // namespace brv
