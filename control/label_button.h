#pragma once

#include <QSize>
#include <QToolButton>

namespace brv {

// An input select button: a cell of one size whatever its label, so that
// the desk's buttons keep their places when a label changes. Its text stays
// the whole label; what it draws is shortened to fit (elideLabel) and the
// whole label is its tool tip.
class TLabelButton : public QToolButton {
public:
    // The cell the desk is laid out from, and the least it shrinks to.
    static constexpr QSize kCell{92, 30};
    static constexpr QSize kSmallestCell{64, 26};

    explicit TLabelButton(QWidget* parent = nullptr);

    // Sets the label and its tool tip.
    void setLabel(const QString& label);
    // What the button draws now.
    QString shownText() const;

    QSize sizeHint() const override { return kCell; }
    QSize minimumSizeHint() const override { return kSmallestCell; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    static constexpr int kTextMargin = 4;
};

} // namespace brv
