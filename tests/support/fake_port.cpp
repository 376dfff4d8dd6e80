#include "tests/support/fake_port.h"

namespace brv::test {

void FakePort::Open() {
    if (opened_) return;
    ++openAttempts;
    if (failOpen) throw EComError("TCOMPORT : cannot open " + port_ + "\r" + openProblem.detail, openProblem);
    opened_ = true;
    ++openCount;
    if (OnPortOpen) OnPortOpen(*this);
}

void FakePort::Close() {
    if (!opened_) return;
    opened_ = false;
    if (OnPortClose) OnPortClose(*this);
}

void FakePort::SendString(std::string_view data) {
    if (!opened_) return;
    sent += data;
    sends.emplace_back(data);
    if (wireLog) wireLog->push_back(std::to_string(unit) + " " + std::string(data));
    if (farEnd) farEnd(std::string(data));
}

void FakePort::receive(const std::string& chunk) {
    if (opened_ && ReceiveCallBack) ReceiveCallBack(chunk);
}

void FakePort::loseLine() {
    if (opened_ && OnLineLost) OnLineLost(*this);
}

std::string FakePort::takeSent() {
    std::string s;
    s.swap(sent);
    sends.clear();
    return s;
}

} // namespace brv::test
