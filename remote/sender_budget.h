#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace brv::remote {

// How many messages each sender may still have handled: every sender earns
// perSecond a second, up to perSecond saved, so that a steady controller is
// never held back and a flood costs the program no more than that. The
// senders remembered are bounded; the one heard from longest ago is
// forgotten first (it starts again with a full allowance).
class SenderBudget {
public:
    SenderBudget(int perSecond, std::size_t maxSenders) : perSecond_(perSecond), maxSenders_(maxSenders) {}

    // How many the sender may have handled now.
    int allowance(const std::string& sender, std::int64_t nowMs);
    // Counts what was handled against the allowance just read.
    void spend(const std::string& sender, int count);

private:
    struct Account {
        std::string sender;
        double allowance;
        std::int64_t lastMs;
    };
    int perSecond_;
    std::size_t maxSenders_;
    std::vector<Account> accounts_;

    Account& accountOf(const std::string& sender, std::int64_t nowMs);
};

} // namespace brv::remote
