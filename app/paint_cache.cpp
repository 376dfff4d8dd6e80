#include "app/paint_cache.h"

#include <QPixmapCache>

namespace brv {

void boundPaintCache() { QPixmapCache::setCacheLimit(kPaintCacheKb); }

} // namespace brv
