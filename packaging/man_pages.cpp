#include "packaging/man_pages.h"

#include <cctype>

#include "arms_version.h"
#include "tools/usage.h"

namespace arms {

namespace {

// Text as roff takes it: backslashes and minus signs escaped, and nothing at
// the start of a line read as a request.
std::string roff(const std::string& text)
{
    std::string out;
    for (char c : text) {
        if (c == '\\')
            out += "\\e";
        else if (c == '-')
            out += "\\-";
        else
            out += c;
    }
    if (!out.empty() && (out[0] == '.' || out[0] == '\''))
        out = "\\&" + out;
    return out;
}

std::string upper(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// The summary as the NAME line's description: without its full stop.
std::string whatis(std::string summary)
{
    if (!summary.empty() && summary.back() == '.')
        summary.pop_back();
    return summary;
}

std::string heading(const std::string& name, int section, const std::string& date, const char* manual)
{
    return ".TH " + upper(name) + " " + std::to_string(section) + " " + date + " \"arms " + ArmsVersion + "\" \"" +
           manual + "\"\n";
}

std::string items(const std::string& section, std::span<const HelpItem> list)
{
    std::string out = ".SH " + section + "\n";
    for (const HelpItem& item : list)
        out += ".TP\n.B " + roff(item.term) + "\n" + roff(item.text) + "\n";
    return out;
}

std::string seeAlso(const std::vector<std::string>& pages)
{
    std::string out = ".SH \"SEE ALSO\"\n";
    for (std::size_t i = 0; i < pages.size(); ++i) {
        const std::size_t open = pages[i].find('(');
        out += ".BR " + roff(pages[i].substr(0, open)) + " " + pages[i].substr(open) + (i + 1 < pages.size() ? " ," : "") +
               "\n";
    }
    return out;
}

} // namespace

std::string ProgramManPage(const ProgramHelp& help, const std::vector<std::string>& others, const std::string& date)
{
    std::string page = heading(help.name, 6, date, "Games") + ".SH NAME\n" + roff(help.name) + " \\- " +
                       roff(whatis(help.summary)) + "\n" + ".SH SYNOPSIS\n.B " + roff(help.name) + "\n" +
                       roff(help.usage) + "\n" + ".SH DESCRIPTION\n" + roff(help.summary) + "\n";
    for (const std::string& paragraph : help.description)
        page += ".PP\n" + roff(paragraph) + "\n";
    page += items("OPTIONS", help.options) + items("ENVIRONMENT", help.environment) +
            items("\"EXIT STATUS\"", help.exitStatus);
    std::vector<std::string> pages{"arms(1)"};
    for (const std::string& other : others)
        pages.push_back(other + "(6)");
    pages.push_back("xscreensaver(1)");
    pages.push_back("xscreensaver-settings(1)");
    return page + seeAlso(pages);
}

std::string ToolManPage(const std::vector<std::string>& programs, const std::string& date)
{
    std::string page = heading("arms", 1, date, "User Commands") + ".SH NAME\narms \\- " + roff(whatis(ToolSummary)) +
                       "\n.SH SYNOPSIS\n";
    bool first = true;
    for (const CommandUsage& c : CommandUsages()) {
        page += std::string(first ? "" : ".br\n") + ".B arms " + roff(c.name) + "\n" + (*c.arguments ? roff(c.arguments) + "\n" : "");
        first = false;
    }
    page += ".SH DESCRIPTION\n" + roff(ToolSummary) + "\n.SH COMMANDS\n";
    for (const CommandUsage& c : CommandUsages())
        page += ".TP\n.B arms " + roff(c.name) + (*c.arguments ? " " + roff(c.arguments) : "") + "\n" + roff(c.summary) +
                "\n";
    page += items("OPTIONS", OptionUsages()) + items("\"EXIT STATUS\"", ToolExitStatuses());
    std::vector<std::string> pages;
    for (const std::string& p : programs)
        pages.push_back(p + "(6)");
    pages.push_back("xscreensaver(1)");
    return page + seeAlso(pages);
}

} // namespace arms
