#pragma once

#include <stdexcept>
#include <string>

namespace brv {

// A failure inside the serial port, raised with the message the operator
// would read.
class EComError : public std::runtime_error {
public:
    explicit EComError(const std::string& message) : std::runtime_error(message) {}
};

} // namespace brv
