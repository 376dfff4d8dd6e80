#pragma once

#include <QColor>
#include <QSize>
#include <QToolButton>

#include <array>

namespace brv {

// An input select button: a cell of one size whatever its label, so that
// the desk's buttons keep their places when a label changes. What it draws
// is the label shortened to fit (elideLabel), "&" included: an operator's
// label is text, never an Alt key. The whole label is its tool tip, with
// notes under it (the button's keyboard shortcut, the units that show it).
//
// The main input is marked beyond its caption colour: a thick red frame and
// a light red fill behind the caption; the preview input has a green frame.
class TLabelButton : public QToolButton {
public:
    // The cell the desk is laid out from, and the least it shrinks to.
    static constexpr QSize kCell{92, 30};
    static constexpr QSize kSmallestCell{64, 26};

    explicit TLabelButton(QWidget* parent = nullptr);

    // Sets the label and its tool tip.
    void setLabel(const QString& label);
    const QString& label() const { return label_; }
    // Lines under the label in the tool tip, by what they tell; empty for
    // none.
    enum class Note { Shortcut, Units };
    void setToolTipNote(const QString& note, Note which = Note::Shortcut);

    enum class Mark { None, Main, Preview };
    void setMark(Mark mark);
    Mark mark() const { return mark_; }
    static constexpr int kMainFrame = 4;
    static constexpr int kPreviewFrame = 3;
    // Behind a green or blue caption, with at least 4.5 : 1 of contrast.
    static inline const QColor kMainFill{255, 240, 240};
    // What the button draws now.
    QString shownText() const;

    QSize sizeHint() const override { return kCell; }
    QSize minimumSizeHint() const override { return kSmallestCell; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    static constexpr int kTextMargin = 4;
    QString label_;
    std::array<QString, 2> notes_;
    Mark mark_ = Mark::None;

    void showToolTip();
};

} // namespace brv
