#pragma once

#include <QString>

namespace brv {

// A tool tip that shows text as typed. Qt reads a tool tip that looks like
// markup ("<b>Cam</b>") as markup; such a text is given as escaped rich
// text instead, its line breaks kept. Any other text is returned as is.
QString plainToolTip(const QString& text);

} // namespace brv
