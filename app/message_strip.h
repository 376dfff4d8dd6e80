#pragma once

#include <QStringList>
#include <QToolBar>

class QLabel;

namespace brv {

// A strip across the top of the window with what went wrong while the
// program started (a parameter file that cannot be written, a playlist
// that cannot be read): the operator reads it without a box stopping the
// program, and dismisses it. Hidden while it has nothing to say.
class TMessageStrip final : public QToolBar {
public:
    explicit TMessageStrip(QWidget* parent = nullptr);

    // Adds the messages below those shown; none leaves the strip as it is.
    void showMessages(const QStringList& messages);
    QString text() const;

private:
    QLabel* label_;
};

} // namespace brv
