#pragma once

#include <QString>
#include <QWidget>

#include <functional>
#include <map>

class QHBoxLayout;
class QLabel;
class QPushButton;

namespace brv {

// The alarm strip at the top of the window, above every tab: one entry for
// each selected unit that lost its line ("LVX03 lost — COM7"), kept until
// the unit is selected again. When the unit is back and ready, its entry
// offers "Select LVX03 again"; nothing is selected without that click.
class TLostUnitStrip final : public QWidget {
public:
    explicit TLostUnitStrip(QWidget* parent = nullptr);

    void lost(int unit, const QString& name, const QString& port);
    // The lost unit is ready again: its entry offers the selection.
    void back(int unit);
    // The unit was selected again, or is no longer to be waited for.
    void forget(int unit);

    bool lists(int unit) const { return entries_.count(unit) != 0; }
    // The text of the unit's entry, empty when it has none.
    QString entryText(int unit) const;
    // The unit's "Select ... again" button, shown once it is back.
    QPushButton* selectAgainButton(int unit) const;

    // The click on "Select ... again".
    std::function<void(int unit)> selectAgain;

private:
    struct Entry {
        QWidget* box;
        QLabel* text;
        QPushButton* again;
        QString name;
    };
    QHBoxLayout* row_;
    void showBand();
    std::map<int, Entry> entries_;
};

} // namespace brv
