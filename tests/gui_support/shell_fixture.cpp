#include "tests/gui_support/shell_fixture.h"

#include <QFile>

namespace brv::test {

QByteArray ShellTest::readFile(const QString& name) const {
    QFile f(path(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void ShellTest::writeFile(const QString& name, const QByteArray& bytes) const {
    QFile f(path(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

void ShellTest::startWithUnits(const QStringList& names, int settleMs) {
    for (const QString& name : names) ports.addUnit(name);
    start();
    advance(settleMs);
}

} // namespace brv::test
