#pragma once

#include "device/port_problem.h"

#include <stdexcept>
#include <string>

namespace brv {

// A failure inside the serial port, raised with the message the operator
// would read. A port that did not open also says why, in the operator's
// words (empty for other failures).
class EComError : public std::runtime_error {
public:
    explicit EComError(const std::string& message, PortProblem problem = {})
        : std::runtime_error(message), problem_(std::move(problem)) {}
    const PortProblem& problem() const { return problem_; }

private:
    PortProblem problem_;
};

} // namespace brv
