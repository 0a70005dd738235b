#pragma once
// Command-line options of the arms tool: `--name value` pairs after the
// command, and the effect's name where the command takes one. A problem is a
// UsageError carrying the one line to print.

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace arms {

struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The most --ticks, and the most --skip, a command takes: the same in every
// build of the tool, whatever its platform's long.
constexpr long long MaxTicks = 1'000'000'000'000LL;

struct Size {
    int width;
    int height;
};

class Options {
public:
    // args: everything after the command. allowed: the option names the
    // command takes (without the dashes); takesEffect: whether it also takes
    // an effect's name; flags: the options among allowed that take no value
    // (has() tells whether they were given).
    Options(const std::vector<std::string>& args, const std::vector<std::string>& allowed, bool takesEffect = false,
            const std::vector<std::string>& flags = {});

    // --help was among the arguments: nothing else is checked.
    bool helpWanted() const { return helpWanted_; }
    // The effect's name; UsageError when it is missing.
    const std::string& effectName() const;

    bool has(const std::string& name) const { return values_.count(name) != 0; }
    std::string text(const std::string& name) const;
    // A whole number in min..max; `fallback` when the option is absent.
    long long number(const std::string& name, long long min, long long max, long long fallback) const;
    long long number(const std::string& name, long long min, long long max) const;
    // WxH, each side 1..16384.
    Size size() const;

private:
    std::map<std::string, std::string> values_;
    std::string effect_;
    bool helpWanted_ = false;
};

} // namespace arms
