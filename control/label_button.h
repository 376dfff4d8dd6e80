#pragma once

#include <QSize>
#include <QToolButton>

namespace brv {

// An input select button: a cell of one size whatever its label, so that
// the desk's buttons keep their places when a label changes. What it draws
// is the label shortened to fit (elideLabel), "&" included: an operator's
// label is text, never an Alt key. The whole label is its tool tip, with a
// note under it (the button's keyboard shortcut).
class TLabelButton : public QToolButton {
public:
    // The cell the desk is laid out from, and the least it shrinks to.
    static constexpr QSize kCell{92, 34};
    static constexpr QSize kSmallestCell{64, 26};

    explicit TLabelButton(QWidget* parent = nullptr);

    // Sets the label and its tool tip.
    void setLabel(const QString& label);
    const QString& label() const { return label_; }
    // A line under the label in the tool tip; empty for none.
    void setToolTipNote(const QString& note);
    // What the button draws now.
    QString shownText() const;

    QSize sizeHint() const override { return kCell; }
    QSize minimumSizeHint() const override { return kSmallestCell; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    static constexpr int kTextMargin = 4;
    QString label_;
    QString note_;

    void showToolTip();
};

} // namespace brv
