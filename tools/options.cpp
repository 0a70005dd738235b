#include "tools/options.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>

#include <CLI/CLI.hpp>

namespace arms {

namespace {

constexpr int MaxSide = 16384;

enum class Whole { Valid, OutOfRange, NotWhole };

Whole parseWhole(const std::string& s, long long& out)
{
    if (s.empty() || !(std::isdigit(static_cast<unsigned char>(s[0])) || s[0] == '-'))
        return Whole::NotWhole;
    errno = 0;
    char* end = nullptr;
    out = std::strtoll(s.c_str(), &end, 10);
    if (!end || *end != '\0')
        return Whole::NotWhole;
    return errno == ERANGE ? Whole::OutOfRange : Whole::Valid;
}

} // namespace

Options::Options(const std::vector<std::string>& args, const std::vector<std::string>& allowed, bool takesEffect,
                 const std::vector<std::string>& flags)
{
    CLI::App parser;
    parser.set_help_flag("--help");
    std::map<std::string, std::string> given;
    for (const std::string& name : allowed)
        if (std::find(flags.begin(), flags.end(), name) != flags.end())
            parser.add_flag("--" + name);
        else
            parser.add_option("--" + name, given[name]);
    if (takesEffect)
        parser.add_option("EFFECT", effect_);
    // Left over, an argument is named in a message of our own.
    parser.allow_extras();
    std::vector<std::string> reversed(args.rbegin(), args.rend());
    try {
        parser.parse(reversed);
    } catch (const CLI::CallForHelp&) {
        helpWanted_ = true;
        return;
    } catch (const CLI::ParseError& e) {
        throw UsageError(e.what());
    }
    if (const std::vector<std::string> extras = parser.remaining(); !extras.empty())
        throw UsageError((extras[0].rfind("-", 0) == 0 ? "unknown option '" : "unexpected argument '") + extras[0] +
                         "'");
    for (const std::string& name : allowed)
        if (parser.count("--" + name) != 0)
            values_[name] = given[name];
}

const std::string& Options::effectName() const
{
    if (effect_.empty())
        throw UsageError("missing effect name");
    return effect_;
}

std::string Options::text(const std::string& name) const
{
    const auto it = values_.find(name);
    if (it == values_.end())
        throw UsageError("missing option '--" + name + "'");
    return it->second;
}

long long Options::number(const std::string& name, long long min, long long max, long long fallback) const
{
    return has(name) ? number(name, min, max) : fallback;
}

long long Options::number(const std::string& name, long long min, long long max) const
{
    const std::string value = text(name);
    long long n = 0;
    const Whole parsed = parseWhole(value, n);
    if (parsed == Whole::NotWhole)
        throw UsageError("--" + name + " takes a whole number, not '" + value + "'");
    if (parsed == Whole::OutOfRange || n < min || n > max)
        throw UsageError("--" + name + " must be between " + std::to_string(min) + " and " +
                         std::to_string(max) + ", not " + value);
    return n;
}

Size Options::size() const
{
    const std::string value = text("size");
    const auto x = value.find('x');
    long long w = 0;
    long long h = 0;
    if (x == std::string::npos || parseWhole(value.substr(0, x), w) == Whole::NotWhole ||
        parseWhole(value.substr(x + 1), h) == Whole::NotWhole)
        throw UsageError("--size takes WIDTHxHEIGHT, not '" + value + "'");
    if (w < 1 || w > MaxSide || h < 1 || h > MaxSide)
        throw UsageError("--size: each side must be between 1 and " + std::to_string(MaxSide) + ", not '" +
                         value + "'");
    return {static_cast<int>(w), static_cast<int>(h)};
}

} // namespace arms
