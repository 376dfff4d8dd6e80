/*
 * Turns a window's geometry into five named values in a file and back, and decides where a window
 * opens. of() takes the state from a live window and write() stores it; on the next run read()
 * yields a complete geometry or nothing, and placement() accepts either result. The ranges are
 * checked in read(), whereas the fit to the current screen is checked only in placement().
 */
#include "app/window_geometry.h"

#include "app/param_list.h"

#include <QWidget>

namespace brv {

namespace {

const QString kLeft = QStringLiteral("LEFT");
const QString kTop = QStringLiteral("TOP");
const QString kWidth = QStringLiteral("WIDTH");
const QString kHeight = QStringLiteral("HEIGHT");
const QString kMaximised = QStringLiteral("MAXIMISED");

// A whole number within [low, high], else nothing.
std::optional<int> numberIn(const TParamList& list, const QString& key, int low, int high) {
    bool ok = false;
    const int n = list.value(key).trimmed().toInt(&ok);
    // Text that is no integer, or one too large for an int, clears ok; both limits themselves are
    // accepted.
    if (!ok || n < low || n > high) return std::nullopt;
    return n;
}

// The share of a window that must lie on the screen for it to be put back there.
constexpr int kVisibleSide = 100;

} // namespace

const QString TWindowGeometry::kFileName = QStringLiteral("window.ini");

std::optional<TWindowGeometry> TWindowGeometry::read(const QString& path) {
    TParamList list;
    if (!list.loadFromFile(path)) return std::nullopt;
    const auto left = numberIn(list, kLeft, -kMaxSide, kMaxSide);
    const auto top = numberIn(list, kTop, -kMaxSide, kMaxSide);
    const auto width = numberIn(list, kWidth, kMinSide, kMaxSide);
    const auto height = numberIn(list, kHeight, kMinSide, kMaxSide);
    const auto maximised = numberIn(list, kMaximised, 0, 1);
    // One bad value discards the whole geometry, so a remembered position is never paired with a
    // made-up size.
    if (!left || !top || !width || !height || !maximised) return std::nullopt;
    return TWindowGeometry{QRect(*left, *top, *width, *height), *maximised == 1};
}

bool TWindowGeometry::write(const QString& path, QString* why) const {
    TParamList list;
    list.setValue(kLeft, QString::number(normal.left()));
    list.setValue(kTop, QString::number(normal.top()));
    list.setValue(kWidth, QString::number(normal.width()));
    list.setValue(kHeight, QString::number(normal.height()));
    list.setValue(kMaximised, maximised ? QStringLiteral("1") : QStringLiteral("0"));
    return list.saveToFile(path, why);
}

TWindowGeometry TWindowGeometry::placement(const std::optional<TWindowGeometry>& remembered, const QRect& available) {
    if (remembered) {
        const QRect onScreen = remembered->normal.intersected(available);
        // Both sides of the overlap count: a window 1180 wide whose left edge is at 1850 on a room
        // 1920 wide from 0 shows only 70 columns and is not put back.
        if (onScreen.width() >= kVisibleSide && onScreen.height() >= kVisibleSide) {
            TWindowGeometry g = *remembered;
            // Only the size is cut to the room; the position stays, so part of the window may
            // still lie outside.
            g.normal.setSize(g.normal.size().boundedTo(available.size()));
            return g;
        }
    }
    const QSize size = kFirstSize.boundedTo(available.size());
    QRect centred(QPoint(0, 0), size);
    centred.moveCenter(available.center());
    // The centred rectangle is filled in for a maximised window too, as its normal geometry. A
    // room of 1024 x 700 gives 1024 x 680, maximised.
    return {centred, available.width() <= kSmallScreenWidth};
}

TWindowGeometry TWindowGeometry::of(const QWidget& window) {
    // A window maximised from the start has no normal geometry of its own yet.
    const QRect normal = window.normalGeometry();
    return {normal.isValid() ? normal : window.geometry(), window.isMaximized()};
}

} // namespace brv
