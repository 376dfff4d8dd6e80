#pragma once

#include <QString>
#include <QWidget>

#include <functional>
#include <map>

class QHBoxLayout;
class QLabel;
class QPushButton;

namespace brv {

// The alarm of lost units, in the menu bar's corner so that it shows on
// every tab and takes no room from the pages: one entry for each selected
// unit that lost its line ("LVX03 lost — COM7"), kept until the unit is
// selected again. When the unit is back and ready, its entry offers
// "Select LVX03 again"; nothing is selected without that click. The strip
// keeps one height, listing or not, so the menu bar and everything under it
// stay where they are; past a few entries the others are counted
// ("+2 more") with their texts in the count's tool tip.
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
    // "+2 more", shown when more units are listed than the corner holds.
    QLabel* moreLabel() const { return more_; }

    QSize sizeHint() const override;

    // The click on "Select ... again".
    std::function<void(int unit)> selectAgain;

    // Entries shown side by side; the corner leaves the menus their room.
    static constexpr int kShownEntries = 3;

private:
    struct Entry {
        QWidget* box;
        QLabel* text;
        QPushButton* again;
        QString name;
    };
    QHBoxLayout* row_;
    QLabel* more_;
    std::map<int, Entry> entries_;

    void showEntries();
};

} // namespace brv
