#include "packaging/news.h"

#include <chrono>
#include <regex>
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

} // namespace

std::vector<Release> ReadNews(const std::string& text)
{
    static const std::regex heading(R"(## ([0-9][0-9A-Za-z.+~-]*) \(([0-9]{4})-([0-9]{2})-([0-9]{2})\))");
    std::vector<Release> releases;
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    bool inItem = false;
    while (std::getline(lines, line)) {
        ++number;
        std::smatch m;
        if (std::regex_match(line, m, heading)) {
            const std::chrono::year_month_day day{std::chrono::year(std::stoi(m[2])),
                                                  std::chrono::month(static_cast<unsigned>(std::stoi(m[3]))),
                                                  std::chrono::day(static_cast<unsigned>(std::stoi(m[4])))};
            if (!day.ok())
                badLine(number, line);
            releases.push_back({m[1], m[2].str() + "-" + m[3].str() + "-" + m[4].str(), {}});
            inItem = false;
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
