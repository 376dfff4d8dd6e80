#include "device/ledger_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace brv {

LedgerFile::LedgerFile(std::string path, std::string header, std::uint64_t rotateBytes)
    : path_(std::move(path)), header_(std::move(header)), rotateBytes_(rotateBytes) {
    fd_ = openFile();
    if (fd_ < 0) {
        const int err = errno;
        if (err == EINVAL) throw std::system_error(err, std::generic_category(), path_ + ": not a regular file");
        throw std::system_error(err, std::generic_category(), path_);
    }
    needHeader_ = !header_.empty();
}

LedgerFile::~LedgerFile() {
    if (fd_ >= 0) ::close(fd_);
}

// The open file, or -1 with errno set (EINVAL for what is no regular file).
int LedgerFile::openFile() {
    // O_NONBLOCK: a FIFO with no reader fails at once instead of waiting.
    const int fd = ::open(path_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0644);
    if (fd < 0) return -1;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        errno = EINVAL;
        return -1;
    }
    size_ = static_cast<std::uint64_t>(st.st_size);
    return fd;
}

bool LedgerFile::rotate() {
    ::close(fd_);
    fd_ = -1;
    const std::string older = path_ + ".1";
    if (std::rename(path_.c_str(), older.c_str()) != 0) return false;
    needHeader_ = !header_.empty();
    torn_ = false;
    fd_ = openFile();
    return fd_ >= 0;
}

LedgerWrite LedgerFile::lose(int err, bool isLine) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (isLine) ++lost_;
    reason_ = std::strerror(err);
    if (failing_) return LedgerWrite::StillFailing;
    failing_ = true;
    return LedgerWrite::Failed;
}

LedgerWrite LedgerFile::begin() { return append({}, false); }

LedgerWrite LedgerFile::write(const std::string& text) { return append(text, true); }

LedgerWrite LedgerFile::append(const std::string& text, bool isLine) {
    if (fd_ < 0 && (fd_ = openFile()) < 0) return lose(errno, isLine);
    std::string bytes;
    if (lost_ > 0)
        bytes += "# " + std::to_string(lost_) + (lost_ == 1 ? " line" : " lines") + " lost (" + reason_ + ")\n";
    if (isLine) bytes += text + "\n";
    if (size_ > 0 && size_ + bytes.size() > rotateBytes_ && !rotate()) return lose(errno, isLine);
    // A torn last line is ended first, then a new file gets its header.
    std::string lead = torn_ ? "\n" : "";
    if (needHeader_) lead.append(header_).append("\n");
    bytes = lead.append(bytes);
    const std::size_t headerEnd = needHeader_ ? (torn_ ? 1 : 0) + header_.size() + 1 : 0;
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t w = ::write(fd_, bytes.data() + done, bytes.size() - done);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) {
            const int err = w < 0 ? errno : ENOSPC;
            size_ += done;
            if (done > 0) torn_ = bytes[done - 1] != '\n';
            if (done >= headerEnd) needHeader_ = false;
            return lose(err, isLine);
        }
        done += static_cast<std::size_t>(w);
    }
    size_ += done;
    torn_ = false;
    needHeader_ = false;
    const bool resumed = failing_;
    failing_ = false;
    if (lost_ > 0) lostAtResume_ = lost_;
    lost_ = 0;
    return resumed ? LedgerWrite::Resumed : LedgerWrite::Written;
}

} // namespace brv
