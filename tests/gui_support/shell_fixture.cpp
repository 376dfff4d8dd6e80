#include "tests/gui_support/shell_fixture.h"

#include "app/selection_panel.h"

#include <QCheckBox>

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

void ShellTest::selectOnSettingsTab(std::initializer_list<int> units, int dumpMs) {
    window->pageControl()->setCurrentIndex(Tmainfich::TabSettings);
    for (int unit : units) window->selectionPanel()->box(unit)->click();
    advance(dumpMs);
}

} // namespace brv::test
