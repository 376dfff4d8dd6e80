#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace brv {

// A file that cannot be read or written, with the file name and the
// system's reason in its message.
class EFileError : public std::runtime_error {
public:
    explicit EFileError(const std::string& message) : std::runtime_error(message) {}
    // The system's reason alone, the part after the CR.
    std::string reason() const {
        const std::string text = what();
        const std::size_t cr = text.find('\r');
        return cr == std::string::npos ? text : text.substr(cr + 1);
    }
};

// Text files of "key=value" lines: 8-bit bytes, CR LF written after every
// line; CR LF, LF alone and CR alone are all read as line ends.

// The largest file a reader loads; a longer one is not a file of ours.
inline constexpr std::size_t kMaxLineFileBytes = 16u * 1024 * 1024;

// Reads a whole regular file. Throws EFileError when it cannot be opened or
// read (a folder, a device or a pipe counts as unopenable); returns nothing
// when it is longer than maxBytes.
std::optional<std::string> loadFileBytes(const std::string& path, std::size_t maxBytes = kMaxLineFileBytes);

// Replaces the file with bytes as one step: a temporary file in the same
// folder is written, flushed to disk and renamed over the target, so a crash
// or a full disk leaves either the old file or the new one. Only a regular
// file is replaced (or a missing one made): a symbolic link to a regular
// file is followed and its target replaced, but a folder, a device, a FIFO,
// a socket, a dangling link or a link to any of these is refused and nothing
// is written. The new file gets mode, whatever the mode of the one it
// replaces (a file made unreadable meanwhile is readable again). Throws
// EFileError ("cannot write " + path + CR + reason), always naming path,
// never the temporary file.
inline constexpr unsigned kSavedFileMode = 0644;
void saveFileAtomically(const std::string& path, std::string_view bytes, unsigned mode = kSavedFileMode);

// Renames the entry at path (a file, a folder, a link: whatever stands
// there, never what a link points to) to path + "." + the local date and
// time ("BRV7340r.ini.2026-12-30-081500", with "-2", "-3" ... when that name
// is taken) and returns the new path. Throws EFileError ("cannot move " +
// path + CR + reason).
std::string moveAside(const std::string& path);

// Every line followed by CR LF.
std::string joinLines(const std::vector<std::string>& lines);

// Calls fn with the text of every line, without its end.
template <typename Fn> void forEachLine(std::string_view text, Fn&& fn) {
    std::size_t start = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            fn(text.substr(start, i - start));
            i += (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ? 2 : 1;
            start = i;
        } else {
            ++i;
        }
    }
    if (start < text.size()) fn(text.substr(start));
}

// A decimal integer: optional blanks around, optional sign, digits, within
// the signed 32-bit range. Empty and anything else (letters, a second sign,
// overflow) read as 0.
std::int32_t parseNumber(std::string_view text);

// Lookup by key over the lines of a text (at most 4 GiB): the first line whose text before
// its first "=" equals the key, ignoring the case of ASCII letters; the
// value is the rest of that line. A missing key gives an empty value. The
// index refers into the text, which must outlive it.
class TKeyValueIndex {
public:
    explicit TKeyValueIndex(std::string_view text);

    std::string_view value(std::string_view key) const;
    std::int32_t number(std::string_view key) const { return parseNumber(value(key)); }
    bool has(std::string_view key) const;
    // Whether some key begins with prefix (ignoring case).
    bool hasKeyStartingWith(std::string_view prefix) const;

private:
    // Offsets into the text, kept small: a file of short lines makes many.
    struct Entry {
        std::uint32_t keyStart;
        std::uint32_t keyLength;
        std::uint32_t valueLength; // the value follows the key and its "="
    };
    std::string_view text_;
    std::vector<Entry> entries_; // sorted by key without case; the first line of a key first
    std::string_view keyOf(const Entry& e) const { return text_.substr(e.keyStart, e.keyLength); }
    const Entry* find(std::string_view key) const;
};

} // namespace brv
