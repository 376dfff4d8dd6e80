#pragma once

namespace brv {

// The style keeps the bevels it paints in the toolkit's pixmap cache, keyed
// by each control's palette; a control whose colour changes on every take
// (an input button going red and back) gets a new palette each time, so the
// cache fills with bevels nobody will ask for again, up to the toolkit's
// default of 10 MB. The program keeps it to what one window of controls
// needs.
inline constexpr int kPaintCacheKb = 1024;
void boundPaintCache();

} // namespace brv
