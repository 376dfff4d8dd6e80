#include "sim/pseudo_terminal.h"

#include <cerrno>
#include <fcntl.h>
#include <stdexcept>
#include <system_error>
#include <termios.h>
#include <unistd.h>

namespace brv {

namespace {
[[noreturn]] void fail(const char* what) { throw std::system_error(errno, std::generic_category(), what); }

void makeRaw(int fd) {
    termios t{};
    if (tcgetattr(fd, &t) != 0) return;
    cfmakeraw(&t);
    tcsetattr(fd, TCSANOW, &t);
}
} // namespace

PseudoTerminal::PseudoTerminal() {
    master_ = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (master_ < 0) fail("posix_openpt");
    if (grantpt(master_) != 0 || unlockpt(master_) != 0) {
        const int e = errno;
        ::close(master_);
        errno = e;
        fail("unlockpt");
    }
    char name[128];
    if (ptsname_r(master_, name, sizeof name) != 0) {
        const int e = errno;
        ::close(master_);
        errno = e;
        fail("ptsname_r");
    }
    slavePath_ = name;
    keepSlave_ = ::open(name, O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (keepSlave_ >= 0) makeRaw(keepSlave_);
    makeRaw(master_);
}

PseudoTerminal::~PseudoTerminal() {
    hangUp();
    // The link may meanwhile name a newer pseudo-terminal (a unit that came
    // back behind the same name): only a link to this one is removed.
    if (!link_.empty()) {
        char target[256];
        const auto n = ::readlink(link_.c_str(), target, sizeof target - 1);
        if (n >= 0 && std::string(target, static_cast<std::size_t>(n)) == slavePath_) ::unlink(link_.c_str());
    }
}

void PseudoTerminal::linkAs(const std::string& link) {
    ::unlink(link.c_str());
    if (::symlink(slavePath_.c_str(), link.c_str()) != 0) fail("symlink");
    link_ = link;
}

void PseudoTerminal::hangUp() {
    if (keepSlave_ >= 0) ::close(keepSlave_);
    keepSlave_ = -1;
    if (master_ >= 0) ::close(master_);
    master_ = -1;
}

} // namespace brv
