#include "device/ledger_file.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace brv {

TLedgerFile::TLedgerFile(std::string path, std::uint64_t rotateBytes)
    : path_(std::move(path)), rotateBytes_(rotateBytes) {
    open();
}

TLedgerFile::~TLedgerFile() {
    if (fd_ >= 0) ::close(fd_);
}

void TLedgerFile::open() {
    // O_NONBLOCK: a FIFO with no reader fails at once instead of waiting.
    const int fd = ::open(path_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0644);
    if (fd < 0) throw std::system_error(errno, std::generic_category(), path_);
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        throw std::system_error(EINVAL, std::generic_category(), path_ + ": not a regular file");
    }
    fd_ = fd;
    size_ = static_cast<std::uint64_t>(st.st_size);
}

void TLedgerFile::rotate() {
    ::close(fd_);
    fd_ = -1;
    const std::string older = path_ + ".1";
    if (std::rename(path_.c_str(), older.c_str()) != 0) return;
    try {
        open();
    } catch (const std::system_error&) {
        fd_ = -1;
    }
}

bool TLedgerFile::write(const std::string& text) {
    if (fd_ < 0) return false;
    const std::string line = text + "\n";
    if (size_ > 0 && size_ + line.size() > rotateBytes_) {
        rotate();
        if (fd_ < 0) return false;
    }
    std::size_t done = 0;
    while (done < line.size()) {
        const ssize_t w = ::write(fd_, line.data() + done, line.size() - done);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) {
            ::close(fd_);
            fd_ = -1;
            return false;
        }
        done += static_cast<std::size_t>(w);
    }
    size_ += line.size();
    return true;
}

} // namespace brv
