/*
 * Converts text to rich text only when Qt's own check suspects markup.
 */
#include "ui/plain_tool_tip.h"

#include <QTextDocument>

namespace brv {

QString plainToolTip(const QString& text) {
    return Qt::mightBeRichText(text) ? Qt::convertFromPlainText(text, Qt::WhiteSpaceNoWrap) : text;
}

} // namespace brv
