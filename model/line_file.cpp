#include "model/line_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace brv {

namespace {

std::string systemText(int err) { return std::strerror(err); }

[[noreturn]] void fail(const std::string& what, const std::string& path, int err) {
    throw EFileError(what + " " + path + "\r" + systemText(err));
}

char fold(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Three-way comparison ignoring the case of ASCII letters.
int compareFolded(std::string_view a, std::string_view b) {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const auto x = static_cast<unsigned char>(fold(a[i]));
        const auto y = static_cast<unsigned char>(fold(b[i]));
        if (x != y) return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

} // namespace

std::optional<std::string> loadFileBytes(const std::string& path, std::size_t maxBytes) {
    // Non-blocking, so that opening a pipe never waits for a writer; only a
    // regular file is read.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) fail("cannot open", path, errno);
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        if (S_ISDIR(st.st_mode)) fail("cannot open", path, EISDIR);
        throw EFileError("cannot open " + path + "\rnot a regular file");
    }
    std::string bytes;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            const int err = errno;
            ::close(fd);
            fail("cannot read", path, err);
        }
        if (n == 0) break;
        if (bytes.size() + static_cast<std::size_t>(n) > maxBytes) {
            ::close(fd);
            return std::nullopt;
        }
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return bytes;
}

void saveFileAtomically(const std::string& path, std::string_view bytes, unsigned mode) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path target(path);
    struct stat entry {};
    if (::lstat(target.c_str(), &entry) == 0) {
        if (S_ISLNK(entry.st_mode)) {
            // Follow the link to a regular file; anything else would be
            // replaced through it (a device node, for one).
            struct stat pointed {};
            if (::stat(target.c_str(), &pointed) != 0) fail("cannot write", path, errno);
            if (!S_ISREG(pointed.st_mode)) throw EFileError("cannot write " + path + "\rnot a regular file");
            const fs::path resolved = fs::canonical(target, ec);
            if (ec) fail("cannot write", path, ec.value());
            target = resolved;
        } else if (!S_ISREG(entry.st_mode)) {
            throw EFileError("cannot write " + path + "\rnot a regular file");
        }
    } else if (errno != ENOENT) {
        fail("cannot write", path, errno);
    }
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    std::string temp = (folder / std::string(".").append(target.filename().string()).append(".XXXXXX")).string();

    const int fd = ::mkstemp(temp.data());
    if (fd < 0) fail("cannot write", path, errno);
    const auto abandon = [&](const char* what) {
        const int err = errno;
        ::close(fd);
        ::unlink(temp.c_str());
        fail(what, path, err);
    };
    if (::fchmod(fd, static_cast<mode_t>(mode & 07777)) != 0) abandon("cannot write");
    if (!writeAll(fd, bytes)) abandon("cannot write");
    if (::fsync(fd) != 0) abandon("cannot write");
    if (::close(fd) != 0) {
        const int err = errno;
        ::unlink(temp.c_str());
        fail("cannot write", path, err);
    }
    if (::rename(temp.c_str(), target.c_str()) != 0) {
        const int err = errno;
        ::unlink(temp.c_str());
        fail("cannot replace", path, err);
    }
    // Make the rename itself durable; a folder that cannot be synced is no
    // reason to report a failed save.
    const int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
}

std::string moveAside(const std::string& path) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d-%H%M%S", &local);
    const std::string base = path + "." + stamp;
    for (int n = 1; n < 1000; ++n) {
        const std::string aside = n == 1 ? base : base + "-" + std::to_string(n);
        struct stat st {};
        if (::lstat(aside.c_str(), &st) == 0) continue;
        // rename() acts on the entry itself: a link moves, its target stays.
        if (::rename(path.c_str(), aside.c_str()) == 0) return aside;
        fail("cannot move", path, errno);
    }
    fail("cannot move", path, EEXIST);
}

std::string joinLines(const std::vector<std::string>& lines) {
    std::size_t size = 0;
    for (const auto& l : lines) size += l.size() + 2;
    std::string text;
    text.reserve(size);
    for (const auto& l : lines) {
        text += l;
        text += "\r\n";
    }
    return text;
}

std::int32_t parseNumber(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    bool negative = false;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty()) return 0;
    std::int64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return 0;
        value = value * 10 + (c - '0');
        if (value > static_cast<std::int64_t>(INT32_MAX) + 1) return 0;
    }
    if (negative) value = -value;
    if (value > INT32_MAX) return 0;
    return static_cast<std::int32_t>(value);
}

TKeyValueIndex::TKeyValueIndex(std::string_view text) : text_(text) {
    forEachLine(text, [&](std::string_view line) {
        const std::size_t eq = line.find('=');
        if (eq == std::string_view::npos) return;
        const auto start = static_cast<std::size_t>(line.data() - text.data());
        if (start + line.size() > UINT32_MAX) return;
        entries_.push_back({static_cast<std::uint32_t>(start), static_cast<std::uint32_t>(eq),
                            static_cast<std::uint32_t>(line.size() - eq - 1)});
    });
    std::stable_sort(entries_.begin(), entries_.end(),
                     [this](const Entry& a, const Entry& b) { return compareFolded(keyOf(a), keyOf(b)) < 0; });
}

const TKeyValueIndex::Entry* TKeyValueIndex::find(std::string_view key) const {
    const auto it = std::lower_bound(entries_.begin(), entries_.end(), key, [this](const Entry& e, std::string_view k) {
        return compareFolded(keyOf(e), k) < 0;
    });
    if (it == entries_.end() || compareFolded(keyOf(*it), key) != 0) return nullptr;
    return &*it;
}

std::string_view TKeyValueIndex::value(std::string_view key) const {
    const Entry* e = find(key);
    return e ? text_.substr(e->keyStart + e->keyLength + 1, e->valueLength) : std::string_view{};
}

bool TKeyValueIndex::has(std::string_view key) const { return find(key) != nullptr; }

bool TKeyValueIndex::hasKeyStartingWith(std::string_view prefix) const {
    const auto it =
        std::lower_bound(entries_.begin(), entries_.end(), prefix,
                         [this](const Entry& e, std::string_view k) { return compareFolded(keyOf(e), k) < 0; });
    if (it == entries_.end()) return false;
    const std::string_view key = keyOf(*it);
    return key.size() >= prefix.size() && compareFolded(key.substr(0, prefix.size()), prefix) == 0;
}

} // namespace brv
