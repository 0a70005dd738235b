#pragma once
// The one kind of failure in the system. A fatal error stops the running
// handler where it is raised; whoever runs the engine reports it and ends the
// program with a non-zero status. Nothing is retried.

#include <stdexcept>
#include <string>
#include <utility>

namespace arms {

class FatalError : public std::runtime_error {
public:
    // name: a short word naming the kind of failure ("overflow",
    // "invalid-setting", "range"); message: one plain sentence.
    FatalError(std::string name, const std::string& message)
        : std::runtime_error(message), name_(std::move(name)) {}

    const std::string& name() const noexcept { return name_; }

private:
    std::string name_;
};

} // namespace arms
