/*
 * Adds the effects' programs to the list in the user's ~/.xscreensaver, or takes them out, as
 * edits of text that leave the other lines as they stand. The file is split into lines, the
 * programs resource is found with its continuation lines, and its entries are reduced to program
 * names to compare with the effects' names. WithPrograms and WithoutPrograms work on strings alone
 * and return their input unchanged when there is nothing to do. XScreenSaver does the reading and
 * writing around them and relies on that to tell whether a file needs to be written.
 */
#include "tools/xscreensaver.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>

#include "effects/effects.h"
#include "frame/core/program_arguments.h"
#include "tools/output_file.h"
#include "tools/standard_output.h"

namespace arms {

namespace {

constexpr const char* SystemDefaults = "/etc/X11/app-defaults/XScreenSaver";

// Splits so that joined() restores the text byte for byte: "a\nb\n" gives "a", "b" and an empty
// last line, and the result is never without a line.
std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    lines.push_back(text.substr(start)); // after the last newline: empty for a text that ends in one
    return lines;
}

std::string joined(const std::vector<std::string>& lines)
{
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i)
        text += (i ? "\n" : "") + lines[i];
    return text;
}

// The line goes on into the next: it ends in an odd number of backslashes.
bool continues(const std::string& line)
{
    // Backslashes pair off from the end: one at the end continues the line, two are an escaped
    // backslash and do not.
    std::size_t n = 0;
    while (n < line.size() && line[line.size() - 1 - n] == '\\')
        ++n;
    return n % 2 == 1;
}

std::string trimmed(const std::string& text)
{
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return "";
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// A resource line's name and where its value starts (past the colon):
// `name:` after blanks, `*name:` in an app-defaults file. Nothing when the
// line is no resource, or a dotted one (a widget's, a hack's pretty name).
struct ResourceLine {
    std::string name;
    std::size_t valueStart;
};

std::optional<ResourceLine> resourceLine(const std::string& line, bool starred)
{
    std::size_t i = line.find_first_not_of(" \t");
    if (i == std::string::npos)
        return std::nullopt;
    // With starred the * is required, as app-defaults files write it; without it a * is accepted
    // but not needed.
    if (starred) {
        if (line[i] != '*')
            return std::nullopt;
        ++i;
    } else if (line[i] == '*') {
        ++i;
    }
    const std::size_t start = i;
    while (i < line.size() && (std::isalnum(static_cast<unsigned char>(line[i])) || line[i] == '_'))
        ++i;
    // A name starts with a letter, so comment lines and lines of punctuation are refused here.
    if (i == start || !std::isalpha(static_cast<unsigned char>(line[start])))
        return std::nullopt;
    const std::string name = line.substr(start, i - start);
    // Only blanks may stand between name and colon. A dotted resource fails here, because the name
    // stops at the dot.
    i = line.find_first_not_of(" \t", i);
    if (i == std::string::npos || line[i] != ':')
        return std::nullopt;
    return ResourceLine{name, i + 1};
}

// Where a resource's value lies: its first line (the name's) to its last.
struct Extent {
    std::size_t first;
    std::size_t last;
    std::size_t valueStart; // in the first line, past the colon
};

// The last line of the entry that starts at first. A backslash on the file's final line has
// nothing to go on into, so the search stops there.
std::size_t extentEnd(const std::vector<std::string>& lines, std::size_t first)
{
    std::size_t last = first;
    while (continues(lines[last]) && last + 1 < lines.size())
        ++last;
    return last;
}

// The first programs resource counts, and a later one is not looked at.
std::optional<Extent> programsEntry(const std::vector<std::string>& lines)
{
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (const std::optional<ResourceLine> r = resourceLine(lines[i], false); r && r->name == "programs")
            return Extent{i, extentEnd(lines, i), r->valueStart};
        if (continues(lines[i]))
            i = extentEnd(lines, i); // a continuation line is no resource's name
    }
    return std::nullopt;
}

// The part of a line of the list that holds entries: past the name on the
// first, without the continuation's backslash.
std::string entryText(const std::string& line, bool first, const Extent& e)
{
    std::string text = first ? line.substr(e.valueStart) : line;
    // Only the single continuation backslash goes; the \n separator before it stays for entriesIn
    // to split at.
    if (continues(text))
        text.pop_back();
    return text;
}

// The entries of a stretch of the list, split at its \n separators.
std::vector<std::string> entriesIn(const std::string& text)
{
    std::vector<std::string> entries;
    std::size_t start = 0;
    // The separator is the two characters backslash and n, not a line break, hence the step of 2.
    // Text after the last one counts as an entry too, and blank pieces are dropped, so "a -root \n
    // b -root \n" gives two entries.
    for (;;) {
        const std::size_t end = text.find("\\n", start);
        const std::string entry = trimmed(text.substr(start, end == std::string::npos ? end : end - start));
        if (!entry.empty())
            entries.push_back(entry);
        if (end == std::string::npos)
            return entries;
        start = end + 2;
    }
}

// The program an entry runs: past a "-" (disabled), a visual ("GL:") and a
// name in quotes, the command's first word without its folder.
std::string programOf(std::string entry)
{
    // An example with every part: - GL: "Name" /usr/bin/foo -root loses the dash, then GL:, then
    // the quoted name, then the folder, and leaves foo.
    if (entry.starts_with("-"))
        entry = trimmed(entry.substr(1));
    // A first word ending in a colon is the visual. The test for a quote keeps a name such as "My:
    // show" from being taken for one, and an entry that is a visual alone runs no program.
    if (const std::size_t space = entry.find_first_of(" \t");
        space != std::string::npos && space > 0 && entry[space - 1] == ':' && entry[0] != '"')
        entry = trimmed(entry.substr(space));
    else if (!entry.empty() && entry.back() == ':')
        return "";
    if (entry.starts_with("\"")) {
        const std::size_t close = entry.find('"', 1);
        // A name whose quote is never closed leaves no command, so the result is empty and matches
        // no program.
        entry = close == std::string::npos ? "" : trimmed(entry.substr(close + 1));
    }
    const std::string command = entry.substr(0, entry.find_first_of(" \t"));
    return command.substr(command.find_last_of('/') == std::string::npos ? 0 : command.find_last_of('/') + 1);
}

// The program of every entry of the list, in order.
std::vector<std::string> listedPrograms(const std::vector<std::string>& lines, const Extent& e)
{
    std::vector<std::string> listed;
    for (std::size_t i = e.first; i <= e.last; ++i)
        for (const std::string& entry : entriesIn(entryText(lines[i], i == e.first, e)))
            listed.push_back(programOf(entry));
    return listed;
}

// Those of programs that the text's list has (present) or has not.
std::vector<std::string> programsListed(const std::string& text, const std::vector<std::string>& programs,
                                        bool present)
{
    const std::vector<std::string> lines = linesOf(text);
    const std::optional<Extent> e = programsEntry(lines);
    // A text without a list has none of the programs: all are returned for present false, none for
    // true.
    const std::vector<std::string> listed = e ? listedPrograms(lines, *e) : std::vector<std::string>{};
    std::vector<std::string> out;
    for (const std::string& p : programs)
        if ((std::find(listed.begin(), listed.end(), p) != listed.end()) == present)
            out.push_back(p);
    return out;
}

std::string namesOf(const std::vector<std::string>& names)
{
    std::string out;
    for (std::size_t i = 0; i < names.size(); ++i)
        out += (i ? ", " : "") + names[i];
    return out;
}

bool among(const std::string& program, const std::vector<std::string>& programs)
{
    for (const std::string& p : programs)
        if (p == program)
            return true;
    return false;
}

std::string entryLine(const std::string& program)
{
    // The line closes its entry with the \n separator and then goes on into the next line;
    // WithPrograms takes the final backslash off where the entry is to end the list.
    return "\t\t\t\t" + program + " " + HostRootArgument + "\t\t\t\t    \\n\\";
}

// A resource of an app-defaults file, `*name:` at the start of a line; the
// dotted ones (a widget's, a hack's pretty name) are not a user's settings.
struct DefaultsResource {
    std::string name;
    std::vector<std::string> lines; // as a user's file writes them: without the *
};

std::vector<DefaultsResource> resourcesOf(const std::string& appDefaults)
{
    const std::vector<std::string> lines = linesOf(appDefaults);
    std::vector<DefaultsResource> resources;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // Found for lines that are no resource as well, so that a continuation line starting with
        // * is not read as a new one.
        const std::size_t last = extentEnd(lines, i);
        if (const std::optional<ResourceLine> setting = lines[i].starts_with("*") ? resourceLine(lines[i], true)
                                                                                    : std::nullopt) {
            // Only the first line carries the *, and continuation lines are copied as they are.
            DefaultsResource r{setting->name, {lines[i].substr(1)}};
            for (std::size_t k = i + 1; k <= last; ++k)
                r.lines.push_back(lines[k]);
            resources.push_back(r);
        }
        i = last;
    }
    return resources;
}

// A file that does not exist is an ordinary case, told by found and an empty text; one that exists
// but cannot be opened throws.
std::string contents(const std::string& path, bool& found)
{
    std::ifstream file(path, std::ios::binary);
    found = static_cast<bool>(file);
    if (!file) {
        if (errno == ENOENT)
            return "";
        throw OutputError(path, std::strerror(errno));
    }
    std::ostringstream text;
    text << file.rdbuf();
    if (file.bad())
        throw std::runtime_error("cannot read " + path);
    return text.str();
}

void writeFile(const std::string& path, const std::string& text)
{
    OutputFile out(path);
    if (std::fwrite(text.data(), 1, text.size(), out.stream()) != text.size())
        out.fail(errno);
    out.commit();
}

std::string homeFolder()
{
    // An empty HOME counts as unset, since the path would otherwise start at the root folder; the
    // user database is asked next.
    if (const char* home = std::getenv("HOME"); home && *home)
        return home;
    if (const passwd* user = getpwuid(getuid()); user && user->pw_dir && *user->pw_dir)
        return user->pw_dir;
    throw std::runtime_error("no home folder: HOME is not set and the user has none");
}

} // namespace

std::string WithPrograms(const std::string& file, const std::vector<std::string>& programs,
                         const std::string& defaultPrograms)
{
    std::vector<std::string> lines = linesOf(file);
    std::optional<Extent> e = programsEntry(lines);
    if (!e) {
        std::string text = file;
        if (!text.empty() && !text.ends_with("\n"))
            text += "\n";
        // The blank line does more than separate: if the file's last line ends in a backslash, it
        // takes up that continuation, which would otherwise swallow programs: as part of the
        // resource before.
        text += (text.empty() ? "" : "\n") + (defaultPrograms.empty() ? "programs:\t\\\n" : defaultPrograms);
        // The second pass finds the list just appended. A defaultPrograms that is not empty must
        // therefore hold a programs: line, as the result of DefaultPrograms does, or the call
        // would repeat without end.
        return WithPrograms(text, programs, defaultPrograms);
    }
    // programOf drops the dash of a disabled entry, so a program the user has switched off counts
    // as listed and is not added a second time.
    const std::vector<std::string> listed = listedPrograms(lines, *e);
    std::vector<std::string> added;
    for (const std::string& p : programs)
        if (!among(p, listed))
            added.push_back(entryLine(p));
    if (added.empty())
        return file;

    // A list that ends in a line going on into an empty one (or the end of
    // the file) keeps that ending after the new entries.
    std::size_t last = e->last;
    // For "programs:\" followed by an empty line, this steps back to the first line: the entries
    // go in between, and the last of them continues into the empty line.
    if (last > e->first && trimmed(lines[last]).empty())
        --last;
    // The list stops on this line, so it has to be opened up. A last line "a -root" becomes "a
    // -root \n\": the separator is added only when there is an entry without one, then the
    // continuation.
    if (!continues(lines[last])) {
        if (!trimmed(entryText(lines[last], last == e->first, *e)).ends_with("\\n") &&
            !trimmed(entryText(lines[last], last == e->first, *e)).empty())
            lines[last] += " \\n";
        lines[last] += "\\";
        added.back().pop_back(); // the new last line ends the list
    }
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(last) + 1, added.begin(), added.end());
    return joined(lines);
}

// Takes out the entries that run one of programs and corrects the selected: index, which counts
// entries from 0. Without a programs list, or with none of them in it, the file is returned as it
// came.
std::string WithoutPrograms(const std::string& file, const std::vector<std::string>& programs)
{
    std::vector<std::string> lines = linesOf(file);
    const std::optional<Extent> e = programsEntry(lines);
    if (!e)
        return file;
    // The position each entry keeps in the list (-1: taken out), for `selected:`.
    std::vector<long> kept;
    // The next free position. Entries a, ours, b give kept 0, -1, 1, so selected: 2 becomes 1 and
    // selected: 1 becomes -1.
    long keptCount = 0;
    std::vector<std::string> out(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(e->first));
    // Whether the list's final line was left out. The line then ending the list still has its
    // continuation, which would draw the following resource into the list.
    bool lastDropped = false;
    for (std::size_t i = e->first; i <= e->last; ++i) {
        const std::vector<std::string> entries = entriesIn(entryText(lines[i], i == e->first, *e));
        std::vector<std::string> remaining;
        for (const std::string& entry : entries) {
            const bool ours = among(programOf(entry), programs);
            kept.push_back(ours ? -1 : keptCount++);
            if (!ours)
                remaining.push_back(entry);
        }
        lastDropped = false;
        // A line that loses nothing is copied as it is, with the user's own spacing. One that
        // loses all its entries is left out, unless it is the first, which holds the resource's
        // name.
        if (remaining.size() == entries.size()) {
            out.push_back(lines[i]);
        } else if (remaining.empty() && i != e->first) {
            lastDropped = i == e->last;
        } else {
            // Rebuilt from the entries that stay; the first line keeps its text up to and
            // including the colon.
            std::string line = i == e->first ? lines[i].substr(0, e->valueStart) : "";
            for (const std::string& entry : remaining)
                line += "\t\t\t\t" + entry + "\t\t\t\t    \\n";
            if (continues(lines[i]))
                line += "\\";
            out.push_back(line);
        }
    }
    // As many positions given out as entries seen means that none was taken out.
    if (keptCount == static_cast<long>(kept.size()))
        return file;
    // The list's new last line ends it.
    if (lastDropped && continues(out.back()))
        out.back().pop_back();
    out.insert(out.end(), lines.begin() + static_cast<std::ptrdiff_t>(e->last) + 1, lines.end());

    // Done once the whole file is put together, so that selected: is found before the list as well
    // as after it.
    for (std::string& line : out) {
        const std::optional<ResourceLine> r = resourceLine(line, false);
        if (!r || r->name != "selected")
            continue;
        const std::size_t number = line.find_first_not_of(" \t", r->valueStart);
        if (number == std::string::npos)
            continue;
        char* end = nullptr;
        const long index = std::strtol(line.c_str() + number, &end, 10);
        // Changed only when digits were read and they point at an entry of the old list. A
        // negative or too large index stays, as does any text behind the number.
        if (end != line.c_str() + number && index >= 0 && index < static_cast<long>(kept.size()))
            line = line.substr(0, number) + std::to_string(kept[static_cast<std::size_t>(index)]) +
                   line.substr(static_cast<std::size_t>(end - line.c_str()));
    }
    return joined(out);
}

std::string PreferencesFromDefaults(const std::string& appDefaults)
{
    std::string text = "# XScreenSaver Preferences File\n"
                       "# Made by arms xscreensaver from xscreensaver's defaults.\n\n";
    for (const DefaultsResource& r : resourcesOf(appDefaults))
        for (const std::string& line : r.lines)
            text += line + "\n";
    return text;
}

// The programs resource of the defaults in the form WithPrograms appends, each line with its
// newline. Empty when there is none, and WithPrograms then starts a bare list.
std::string DefaultPrograms(const std::string& appDefaults)
{
    for (const DefaultsResource& r : resourcesOf(appDefaults))
        if (r.name == "programs") {
            std::string text;
            for (const std::string& line : r.lines)
                text += line + "\n";
            return text;
        }
    return "";
}

int XScreenSaver(const Options& options)
{
    std::vector<std::string> programs;
    for (const Effect* e : effects::Catalogue())
        programs.push_back(e->name);
    const std::string path = homeFolder() + "/.xscreensaver";
    const std::string defaultsPath = options.has("defaults") ? options.text("defaults") : SystemDefaults;
    const bool removing = options.has("remove");

    bool exists = false;
    const std::string old = contents(path, exists);
    std::string updated;
    std::vector<std::string> changed; // the programs added or taken out
    if (removing) {
        updated = WithoutPrograms(old, programs);
        changed = programsListed(old, programs, true);
    } else {
        bool found = false;
        const std::string defaults = contents(defaultsPath, found);
        // Missing defaults matter only when a list has to be taken from them: a user's file that
        // has a programs entry is updated without them.
        if (!found && (!exists || !programsEntry(linesOf(old))))
            throw std::runtime_error("cannot read xscreensaver's defaults " + defaultsPath +
                                     " (is xscreensaver installed?)");
        const std::string base = exists ? old : PreferencesFromDefaults(defaults);
        updated = WithPrograms(base, programs, DefaultPrograms(defaults));
        // Compared with base rather than old, so that programs the defaults already list are not
        // reported as added to a new file.
        changed = programsListed(base, programs, false);
    }
    if (exists && updated == old) {
        PutOut(path + (removing ? " lists none of the ten: nothing changed\n"
                                : " already lists the ten: nothing changed\n"));
        return 0;
    }
    // Ahead of the writes, so that removing from a file that does not exist does not create an
    // empty one.
    if (!exists && removing) {
        PutOut(path + " does not exist: nothing to remove\n");
        return 0;
    }
    // The copy is written first: if writing the new file then fails, the old text is already kept.
    if (exists)
        writeFile(path + ".bak", old);
    writeFile(path, updated);
    PutOut((removing ? "took " + namesOf(changed) + " out of the programs of "
                      : "added " + namesOf(changed) + " to the programs of ") +
           path +
           (exists ? " (the old file kept as " + path + ".bak)\n" : ", made from " + defaultsPath + "\n"));
    return 0;
}

} // namespace arms
