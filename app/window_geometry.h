#pragma once

#include <QRect>
#include <QString>

#include <optional>

class QWidget;

namespace brv {

// The main window's place on the desktop between runs, in "window.ini" of
// the configuration folder: its size and position when not maximised, and
// whether it was maximised. The file is read as the parameter files are
// (only a regular file, bounded, never waiting on a FIFO) and written
// atomically; a file that is unreadable or holds no plausible window is
// ignored and the window opens as on a first run.
struct TWindowGeometry {
    QRect normal;
    bool maximised = false;

    static const QString kFileName; // "window.ini"
    // Narrowest and widest window the file may describe.
    static constexpr int kMinSide = 320;
    static constexpr int kMaxSide = 16384;
    // Screens at most this wide open the window maximised on a first run.
    static constexpr int kSmallScreenWidth = 1366;
    // The first run's size elsewhere.
    static constexpr QSize kFirstSize{1180, 680};

    static std::optional<TWindowGeometry> read(const QString& path);
    // False, with the reason in why when given, when the file could not be written.
    bool write(const QString& path, QString* why = nullptr) const;

    // What the window takes on a desktop whose screen has `available` room:
    // the remembered geometry when enough of it lies on that room, else
    // maximised on a small screen or the first size centred on a larger one.
    static TWindowGeometry placement(const std::optional<TWindowGeometry>& remembered, const QRect& available);
    // The geometry of a window now, for the file.
    static TWindowGeometry of(const QWidget& window);
};

} // namespace brv
