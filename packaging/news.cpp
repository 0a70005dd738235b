#include "packaging/news.h"

#include <cctype>
#include <chrono>
#include <optional>
#include <sstream>
#include <stdexcept>

#include "frame/core/program_arguments.h"

namespace arms {

namespace {

[[noreturn]] void badLine(int number, const std::string& line)
{
    throw std::runtime_error("NEWS.md line " + std::to_string(number) + " is not a release heading, a '- ' item " +
                             "or its indented continuation: '" + line + "'");
}

// RFC 5322's form of midnight UTC on date (YYYY-MM-DD, checked by ReadNews).
std::string midnight(const std::string& date)
{
    using namespace std::chrono;
    const year_month_day day{year(std::stoi(date.substr(0, 4))), month(static_cast<unsigned>(std::stoi(date.substr(5, 2)))),
                             std::chrono::day(static_cast<unsigned>(std::stoi(date.substr(8, 2))))};
    static const char* const weekdays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    return std::string(weekdays[weekday(sys_days(day)).c_encoding()]) + ", " + date.substr(8, 2) + " " +
           months[static_cast<unsigned>(day.month()) - 1] + " " + date.substr(0, 4) + " 00:00:00 +0000";
}

// `## VERSION (YYYY-MM-DD)`: the release it heads, or nothing.
std::optional<Release> heading(const std::string& line)
{
    const std::size_t open = line.find(" (");
    if (!line.starts_with("## ") || open == std::string::npos || open <= 3 || line.size() != open + 13 ||
        line.back() != ')')
        return std::nullopt;
    const std::string version = line.substr(3, open - 3);
    const std::string date = line.substr(open + 2, 10);
    for (std::size_t i = 0; i < date.size(); ++i)
        if (i == 4 || i == 7 ? date[i] != '-' : !std::isdigit(static_cast<unsigned char>(date[i])))
            return std::nullopt;
    for (char c : version)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '+' && c != '~' && c != '-')
            return std::nullopt;
    using namespace std::chrono;
    const year_month_day day{year(std::stoi(date.substr(0, 4))), month(static_cast<unsigned>(std::stoi(date.substr(5, 2)))),
                             std::chrono::day(static_cast<unsigned>(std::stoi(date.substr(8, 2))))};
    if (!std::isdigit(static_cast<unsigned char>(version[0])) || !day.ok())
        return std::nullopt;
    return Release{version, date, {}};
}

} // namespace

std::vector<Release> ReadNews(const std::string& text)
{
    std::vector<Release> releases;
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    bool inItem = false;
    while (std::getline(lines, line)) {
        ++number;
        if (const std::optional<Release> release = heading(line)) {
            releases.push_back(*release);
            inItem = false;
        } else if (line.starts_with("## ")) {
            badLine(number, line);
        } else if (line.empty()) {
            inItem = false;
        } else if (releases.empty()) {
            continue; // the preamble
        } else if (line.rfind("- ", 0) == 0) {
            releases.back().changes.push_back(line.substr(2));
            inItem = true;
        } else if (inItem && line.rfind("  ", 0) == 0) {
            releases.back().changes.back() += " " + line.substr(line.find_first_not_of(' '));
        } else {
            badLine(number, line);
        }
    }
    if (releases.empty())
        throw std::runtime_error("NEWS.md has no release");
    for (const Release& r : releases)
        if (r.changes.empty())
            throw std::runtime_error("NEWS.md: release " + r.version + " lists no change");
    return releases;
}

std::string DebianChangelog(const std::string& package, const std::vector<Release>& releases,
                            const std::string& maintainer)
{
    std::string out;
    for (const Release& r : releases) {
        if (!out.empty())
            out += "\n";
        out += package + " (" + r.version + ") unstable; urgency=medium\n\n";
        for (const std::string& change : r.changes)
            out += Wrapped(change, "  * ", "    ", 79);
        out += "\n -- " + maintainer + "  " + midnight(r.date) + "\n";
    }
    return out;
}

} // namespace arms
