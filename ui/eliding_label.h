#pragma once

#include <QLabel>

namespace brv {

// A one-line label that asks for a given width whatever its text, shows the
// text shortened to the width it gets (elideLabel: numbers stay whole) and
// the whole text as its tool tip, so that a long input name neither widens
// its box nor reads as another input.
class TElidingLabel final : public QLabel {
public:
    explicit TElidingLabel(int width, QWidget* parent = nullptr);

    // What the label draws now.
    QString shownText() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    // Room between a frame and the text.
    static constexpr int kPadding = 3;
    int width_;

    QRect textRect() const;
};

} // namespace brv
