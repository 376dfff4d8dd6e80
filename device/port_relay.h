#pragma once

#include "device/serial_port.h"

namespace brv {

// Makes every callback of inner call the same callback of outer, with outer
// as the sender: for ports that stand in front of another one. The
// callbacks are read when they fire, so outer's owner may set them later.
inline void relayCallbacks(SerialPort& inner, SerialPort& outer) {
    inner.ReceiveCallBack = [&outer](const std::string& data) {
        if (auto fn = outer.ReceiveCallBack) fn(data);
    };
    inner.OnPortOpen = [&outer](SerialPort&) {
        if (auto fn = outer.OnPortOpen) fn(outer);
    };
    inner.OnPortClose = [&outer](SerialPort&) {
        if (auto fn = outer.OnPortClose) fn(outer);
    };
    inner.OnLineLost = [&outer](SerialPort&) {
        if (auto fn = outer.OnLineLost) fn(outer);
    };
}

} // namespace brv
