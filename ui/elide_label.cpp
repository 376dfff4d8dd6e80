#include "ui/elide_label.h"

#include <QFontMetrics>
#include <QStringList>

namespace brv {

namespace {

const QString kMark = QStringLiteral("…");

bool digit(QChar c) { return c.isDigit(); }

// Whether a cut before position i leaves every number whole.
bool cutAllowed(const QString& text, qsizetype i) {
    return i <= 0 || i >= text.size() || !(digit(text[i - 1]) && digit(text[i]));
}

// The longest head of text (cut where a number stays whole, trailing
// spaces dropped) that fits room; empty when none does.
QString headFitting(const QString& text, const QFontMetrics& metrics, int room) {
    for (qsizetype n = text.size() - 1; n > 0; --n) {
        if (!cutAllowed(text, n)) continue;
        const QString head = text.left(n).trimmed();
        if (!head.isEmpty() && metrics.horizontalAdvance(head) <= room) return head;
    }
    return {};
}

// The endings worth keeping whole, best first: the last word when it holds
// a number, then the number the label ends in.
QStringList tailsToKeep(const QString& text) {
    QStringList tails;
    qsizetype digitsFrom = text.size();
    while (digitsFrom > 0 && digit(text[digitsFrom - 1])) --digitsFrom;
    if (digitsFrom == text.size()) return tails;
    const qsizetype space = text.lastIndexOf(u' ');
    if (space > 0 && space < digitsFrom) tails << text.mid(space + 1);
    if (digitsFrom > 0) tails << text.mid(digitsFrom);
    return tails;
}

} // namespace

QString elideLabel(const QString& text, const QFontMetrics& metrics, int width) {
    if (metrics.horizontalAdvance(text) <= width) return text;
    for (const QString& tail : tailsToKeep(text)) {
        const int room = width - metrics.horizontalAdvance(kMark + tail);
        const QString body = text.left(text.size() - tail.size());
        if (const QString head = headFitting(body, metrics, room); !head.isEmpty()) return head + kMark + tail;
    }
    const QString head = headFitting(text, metrics, width - metrics.horizontalAdvance(kMark));
    if (!head.isEmpty()) return head + kMark;
    return metrics.horizontalAdvance(kMark) <= width ? kMark : QString();
}

} // namespace brv
