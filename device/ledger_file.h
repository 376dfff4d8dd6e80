#pragma once

#include <cstdint>
#include <string>

namespace brv {

// The command ledger appended to a file as it happens: each line goes out
// in one write() of its own, so that a program killed at any moment leaves
// every line written before it whole in the file. Past rotateBytes the
// file becomes FILE.1 (replacing an older one) and a new FILE begins, so
// the two never hold much more than twice that.
class TLedgerFile {
public:
    static constexpr std::uint64_t kRotateBytes = 8u << 20;

    // Opens path for appending, creating it. Throws std::system_error with
    // the reason when it is no regular file (a folder, a FIFO, a device) or
    // cannot be opened; opening never waits (a FIFO without reader).
    explicit TLedgerFile(std::string path, std::uint64_t rotateBytes = kRotateBytes);
    ~TLedgerFile();
    TLedgerFile(const TLedgerFile&) = delete;
    TLedgerFile& operator=(const TLedgerFile&) = delete;

    // Writes text and a line end; false when the write failed (the file is
    // then given up, and later writes do nothing).
    bool write(const std::string& text);
    bool failed() const { return fd_ < 0; }
    const std::string& path() const { return path_; }

private:
    void open();
    void rotate();

    std::string path_;
    std::uint64_t rotateBytes_;
    std::uint64_t size_ = 0;
    int fd_ = -1;
};

} // namespace brv
