#pragma once

#include <QString>
#include <QStringList>

namespace brv {

// A key=value line file held whole in memory ("BRV7340r.ini", "input.ini").
// Lines keep their order; a lookup takes the first line with the key (keys
// compare without regard to ASCII case, as hand-edited files expect); lines
// without "=" are kept as they are and never match.
class TParamList {
public:
    // The whole file, Latin-1, lines ended by CR LF or LF alone. Only a
    // regular file is read, opened without blocking (a FIFO never waits for
    // a writer). False (and the list left empty) when the file cannot be
    // read or is larger than kMaxFileBytes, which no parameter file of the
    // program comes near; why, when given, then tells the reason.
    bool loadFromFile(const QString& path, QString* why = nullptr);
    // Replaces the file atomically with every line followed by CR LF; only a
    // regular file is replaced (see saveFileAtomically). False when the file
    // could not be written; why, when given, then tells the reason.
    bool saveToFile(const QString& path, QString* why = nullptr) const;

    // The value of the first line with the key; empty when absent.
    QString value(const QString& key) const;
    bool hasKey(const QString& key) const { return indexOfKey(key) >= 0; }
    // Replaces the value of the key's line in place, or appends key=value
    // when absent; an empty value removes every line with the key.
    void setValue(const QString& key, const QString& value);
    // A path under a key. The file is 8-bit: a character Latin-1 cannot
    // hold is stored as the percent-encoded bytes of its UTF-8 form
    // ("%E6%97%A5" for a CJK character), and "%" itself as "%25", so that
    // every path reads back exactly and a Latin-1 path stays as it was.
    QString path(const QString& key) const { return decodePath(value(key)); }
    void setPath(const QString& key, const QString& path) { setValue(key, encodePath(path)); }
    static QString encodePath(const QString& path);
    static QString decodePath(const QString& stored);

    // Appends a line as it stands, even when its key is already there.
    void appendLine(const QString& line) { lines_ << line; }

    int indexOfKey(const QString& key) const;
    const QStringList& lines() const { return lines_; }
    void clear() { lines_.clear(); }

    static constexpr qint64 kMaxFileBytes = 1 << 20;

private:
    QStringList lines_;
};

// A parameter file read at start. A missing file is Missing (the caller
// writes its defaults without a word). A file that is there but cannot be
// read (a folder, a FIFO, a device or a link to one, a dangling link, no
// permission, too large) is moved aside under a dated name, so that the
// operator's file survives the defaults: MovedAside, or KeptUnreadable when
// even that failed (the caller must then not write over it). message is
// what the operator is told, empty for Loaded and Missing.
struct TParamFileRead {
    enum Outcome { Loaded, Missing, MovedAside, KeptUnreadable } outcome;
    QString message;
};
TParamFileRead readParamFile(TParamList& list, const QString& path);

} // namespace brv
