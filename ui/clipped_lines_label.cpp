/*
 * Lays out and paints a label's text itself in place of QLabel, within a fixed number of lines.
 * The layout is worked out afresh from the current text, font and width at each call, so nothing
 * is cached that could go stale. Painting draws those lines one below the other, and the tool tip
 * gives the full text.
 */
#include "ui/clipped_lines_label.h"

#include "ui/plain_tool_tip.h"

#include <QHelpEvent>
#include <QPainter>
#include <QTextLayout>
#include <QToolTip>

namespace brv {

TClippedLinesLabel::TClippedLinesLabel(int lines, QWidget* parent) : QLabel(parent), lines_(lines) {
    setTextFormat(Qt::PlainText);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // Without this a layout would close the gap when the label is hidden.
    policy.setRetainSizeWhenHidden(true);
    setSizePolicy(policy);
}

QSize TClippedLinesLabel::sizeHint() const {
    // Asks for no width of its own: it wraps in what its neighbours give.
    return {fontMetrics().averageCharWidth() * 8, lines_ * fontMetrics().lineSpacing()};
}

QStringList TClippedLinesLabel::shownLines() const {
    const int width = contentsRect().width();
    QString all = text();
    // QTextLayout breaks at the line separator, not at a newline. One character replaces one, so
    // positions in the text stay the same.
    all.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(all, font());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QStringList shown;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        const QString rest = all.mid(line.textStart());
        // With lines_ at 3 this holds once two lines are stored; the tail starts where the third
        // would and ignores further wrapping.
        if (shown.size() + 1 == lines_) {
            // The last line takes the rest of the text, shortened if it is more.
            QString tail = rest;
            tail.replace(QChar::LineSeparator, QStringLiteral("; "));
            shown << fontMetrics().elidedText(tail, Qt::ElideRight, width);
            break;
        }
        // The separator that ended the line counts in its length, so it is taken out before
        // drawing.
        shown << all.mid(line.textStart(), line.textLength()).remove(QChar::LineSeparator).trimmed();
    }
    layout.endLayout();
    return shown;
}

void TClippedLinesLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(palette().color(foregroundRole()));
    QRect line = contentsRect();
    line.setHeight(fontMetrics().lineSpacing());
    for (const QString& text : shownLines()) {
        painter.drawText(line, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
        line.translate(0, line.height());
    }
}

bool TClippedLinesLabel::event(QEvent* event) {
    // A tool tip set explicitly is left to QLabel, and an empty label shows none of its own.
    if (event->type() == QEvent::ToolTip && toolTip().isEmpty() && !text().isEmpty()) {
        auto* help = static_cast<QHelpEvent*>(event);
        QToolTip::showText(help->globalPos(), plainToolTip(text()), this);
        return true;
    }
    return QLabel::event(event);
}

} // namespace brv
