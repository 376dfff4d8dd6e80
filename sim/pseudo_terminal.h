#pragma once

#include <string>

namespace brv {

// A pseudo-terminal pair: the program side (a path that opens like a serial
// port) and the far side (the master descriptor, held by whoever plays the
// unit). The master is non-blocking and in raw mode on both sides.
class PseudoTerminal {
public:
    PseudoTerminal(); // throws std::system_error when none can be made
    ~PseudoTerminal();
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    int masterFd() const { return master_; }
    const std::string& slavePath() const { return slavePath_; }

    // Makes link a symbolic link to the slave path (replacing a stale one).
    void linkAs(const std::string& link);

    // Closes the master: the program side sees a hang-up.
    void hangUp();
    bool hungUp() const { return master_ < 0; }

private:
    int master_ = -1;
    // An open slave descriptor kept by the far side, so that the line
    // settings and the pair survive the program closing and reopening it.
    int keepSlave_ = -1;
    std::string slavePath_;
    std::string link_;
};

} // namespace brv
