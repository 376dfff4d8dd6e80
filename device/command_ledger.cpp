#include "device/command_ledger.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

namespace brv {

CommandLedger::CommandLedger(Clock clock, std::size_t linesPerUnit)
    : clock_(std::move(clock)), linesPerUnit_(std::max<std::size_t>(linesPerUnit, 1)) {}

void CommandLedger::sent(int unit, std::string_view bytes) {
    // A send is one command; a line command carries its own CR LF.
    while (!bytes.empty() && (bytes.back() == '\n' || bytes.back() == '\r')) bytes.remove_suffix(1);
    if (!bytes.empty()) record(unit, LedgerLine::Way::Sent, std::string(bytes.substr(0, kMaxLineBytes)));
}

void CommandLedger::received(int unit, std::string_view bytes) {
    std::string& partial = units_[unit].partial;
    for (const char c : bytes) {
        if (c == '\n') {
            if (!partial.empty() && partial.back() == '\r') partial.pop_back();
            if (!partial.empty()) record(unit, LedgerLine::Way::Received, std::move(partial));
            partial.clear();
            continue;
        }
        partial += c;
        if (partial.size() >= kMaxLineBytes) {
            record(unit, LedgerLine::Way::Received, std::move(partial));
            partial.clear();
        }
    }
}

void CommandLedger::note(int unit, std::string text) { record(unit, LedgerLine::Way::Note, std::move(text)); }

void CommandLedger::cutLine(int unit) {
    std::string& partial = units_[unit].partial;
    if (partial.empty()) return;
    std::string text = std::move(partial);
    partial.clear();
    record(unit, LedgerLine::Way::Received, std::move(text));
}

void CommandLedger::record(int unit, LedgerLine::Way way, std::string text) {
    LedgerLine line;
    line.order = ++order_;
    line.ms = clock_ ? clock_() : 0;
    line.unit = unit;
    line.way = way;
    line.text = std::move(text);
    Unit& u = units_[unit];
    if (u.ring.empty()) u.ring.resize(linesPerUnit_);
    // The oldest line's slot, its text's storage reused.
    u.ring[u.next] = line;
    u.next = (u.next + 1) % linesPerUnit_;
    // A listener may remove itself (a window closing): walk a copy.
    const auto listeners = listeners_;
    for (const auto& [id, fn] : listeners) fn(line);
}

std::vector<LedgerLine> CommandLedger::lines(int unit) const {
    std::vector<LedgerLine> out;
    for (const auto& [n, u] : units_)
        if (unit == 0 || n == unit)
            std::copy_if(u.ring.begin(), u.ring.end(), std::back_inserter(out),
                         [](const LedgerLine& l) { return l.order != 0; });
    std::sort(out.begin(), out.end(), [](const LedgerLine& a, const LedgerLine& b) { return a.order < b.order; });
    return out;
}

int CommandLedger::addListener(Listener listener) {
    listeners_[nextListener_] = std::move(listener);
    return nextListener_++;
}

void CommandLedger::removeListener(int id) { listeners_.erase(id); }

std::string CommandLedger::format(const LedgerLine& line) {
    char head[64];
    std::snprintf(head, sizeof head, "%10lld ms  unit %2d  %s  ", static_cast<long long>(line.ms), line.unit,
                  line.way == LedgerLine::Way::Sent       ? "->"
                  : line.way == LedgerLine::Way::Received ? "<-"
                                                          : "--");
    std::string out = head;
    for (const char c : line.text) {
        const auto b = static_cast<unsigned char>(c);
        if (b >= 0x20 && b < 0x7f && b != '\\') {
            out += c;
        } else {
            char esc[5];
            std::snprintf(esc, sizeof esc, "\\x%02X", b);
            out += esc;
        }
    }
    return out;
}

} // namespace brv
