#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace brv {

// One line that went to a unit or came from it.
struct LedgerLine {
    // Sent to the unit, received from it, or a note on its line (lost).
    enum class Way { Sent, Received, Note };
    std::uint64_t order = 0; // across all units, from 1
    std::int64_t ms = 0;     // milliseconds since the program started
    int unit = 0;
    Way way = Way::Sent;
    std::string text; // without its line end
};

// The command ledger: every line sent to and received from each unit, kept
// in a bounded ring per unit (the oldest lines go first), so that what
// happened during a show can be read and sent to a technician afterwards.
// Sends are one line each (a command, or a line command without its CR LF);
// received bytes are framed at LF, a CR before it dropped. A received line
// longer than kMaxLineBytes is cut there, so noise never grows memory. A
// unit's ring takes all its slots with the unit's first line, so that the
// memory of a long show is taken at its start instead of creeping up for
// as long as a quiet unit takes to fill its ring.
class CommandLedger {
public:
    static constexpr std::size_t kLinesPerUnit = 4096;
    static constexpr std::size_t kMaxLineBytes = 256;

    using Clock = std::function<std::int64_t()>;
    using Listener = std::function<void(const LedgerLine&)>;

    explicit CommandLedger(Clock clock, std::size_t linesPerUnit = kLinesPerUnit);

    void sent(int unit, std::string_view bytes);
    void received(int unit, std::string_view bytes);
    // What happened to the unit's line, between its lines ("line lost").
    void note(int unit, std::string text);
    // The unit's line ended (lost or closed): a received line begun and not
    // ended is kept as it stands, so that it neither vanishes nor joins the
    // next session's first line.
    void cutLine(int unit);

    // The lines kept, oldest first: of one unit, or of every unit (unit 0)
    // in the order they happened.
    std::vector<LedgerLine> lines(int unit = 0) const;
    std::size_t linesPerUnit() const { return linesPerUnit_; }

    // Listeners hear every new line as it is recorded: the live tail, the
    // ledger file. The id removes the listener again.
    int addListener(Listener listener);
    void removeListener(int id);

    // "     12345 ms  unit  3  ->  3c": time, unit, way (-> sent, <- received,
    // -- a note) and the text, with bytes outside printable ASCII as \xNN.
    static std::string format(const LedgerLine& line);

private:
    struct Unit {
        std::vector<LedgerLine> ring; // slots of order 0 are still empty
        std::size_t next = 0;         // the slot the next line takes
        std::string partial;          // received bytes of a line not ended yet
    };

    void record(int unit, LedgerLine::Way way, std::string text);

    Clock clock_;
    std::size_t linesPerUnit_;
    std::uint64_t order_ = 0;
    std::map<int, Unit> units_;
    std::map<int, Listener> listeners_;
    int nextListener_ = 1;
};

} // namespace brv
