/*
 * Keeps a fractional allowance for each sender, filled up by elapsed time when it is read and
 * lowered by spend.
 */
#include "remote/sender_budget.h"

#include <algorithm>

namespace brv::remote {

SenderBudget::Account& SenderBudget::accountOf(const std::string& sender, std::int64_t nowMs) {
    const auto it =
        std::find_if(accounts_.begin(), accounts_.end(), [&](const Account& a) { return a.sender == sender; });
    if (it != accounts_.end()) return *it;
    // Room is made before the new account goes in, so the list does not outgrow maxSenders_.
    if (accounts_.size() >= maxSenders_)
        accounts_.erase(std::min_element(accounts_.begin(), accounts_.end(),
                                         [](const Account& a, const Account& b) { return a.lastMs < b.lastMs; }));
    accounts_.push_back({sender, static_cast<double>(perSecond_), nowMs});
    return accounts_.back();
}

int SenderBudget::allowance(const std::string& sender, std::int64_t nowMs) {
    Account& a = accountOf(sender, nowMs);
    const std::int64_t elapsed = std::max<std::int64_t>(0, nowMs - a.lastMs);
    // At 50 a second, 30 ms earn 1.5: the caller gets 1 and the half stays for next time. A clock
    // that steps back earns nothing.
    a.allowance = std::min<double>(perSecond_, a.allowance + static_cast<double>(elapsed) * perSecond_ / 1000.0);
    a.lastMs = nowMs;
    return static_cast<int>(a.allowance);
}

void SenderBudget::spend(const std::string& sender, int count) {
    for (Account& a : accounts_)
        if (a.sender == sender) a.allowance = std::max(0.0, a.allowance - count);
}

} // namespace brv::remote
