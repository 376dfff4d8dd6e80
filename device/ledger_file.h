#pragma once

#include <cstdint>
#include <string>

namespace brv {

// What became of one line given to the ledger file.
enum class LedgerWrite {
    Written,      // in the file, as all lines before it
    Failed,       // lost, and the lines before it went in: the trouble begins
    StillFailing, // lost, as the one before it
    Resumed,      // in the file after lost ones, behind a note that counts them
};

// The command ledger appended to a file as it happens: each line goes out
// in one write() of its own, so that a program killed at any moment leaves
// every line written before it whole in the file. Past rotateBytes the
// file becomes FILE.1 (replacing an older one) and a new FILE begins with
// the header again, so the two never hold much more than twice that and
// each tells when its run began.
//
// A write that fails (a full disk, a removed folder) loses that line and
// closes the file; the next line opens it again. The lines lost meanwhile
// are counted, and the first line that goes in again follows the note
// "# N lines lost (reason)".
class LedgerFile {
public:
    static constexpr std::uint64_t kRotateBytes = 8u << 20;

    // Opens path for appending, creating it. Throws std::system_error with
    // the reason when it is no regular file (a folder, a FIFO, a device) or
    // cannot be opened; opening never waits (a FIFO without reader).
    // header is the first line of every file begun in this run.
    explicit LedgerFile(std::string path, std::string header = {}, std::uint64_t rotateBytes = kRotateBytes);
    ~LedgerFile();
    LedgerFile(const LedgerFile&) = delete;
    LedgerFile& operator=(const LedgerFile&) = delete;

    // Writes the header now (Written or Failed); a header that could not be
    // written goes before the next line that can.
    LedgerWrite begin();
    // Writes text and a line end.
    LedgerWrite write(const std::string& text);
    bool failing() const { return failing_; }
    const std::string& path() const { return path_; }
    // Why the last line was lost ("No space left on device").
    const std::string& reason() const { return reason_; }
    // How many lines the last trouble lost, once writing works again.
    std::uint64_t lostAtLastResume() const { return lostAtResume_; }

private:
    int openFile();
    bool rotate();
    LedgerWrite append(const std::string& text, bool isLine);
    LedgerWrite lose(int err, bool isLine);

    std::string path_;
    std::string header_;
    std::uint64_t rotateBytes_;
    std::uint64_t size_ = 0;
    int fd_ = -1;
    bool needHeader_ = true;
    bool torn_ = false; // a failed write left part of a line behind
    bool failing_ = false;
    std::uint64_t lost_ = 0;
    std::uint64_t lostAtResume_ = 0;
    std::string reason_;
};

} // namespace brv
