#pragma once
// NEWS.md, the one record of what each release changed, read for the
// package's changelog and the software centres' release notes.

#include <string>
#include <vector>

namespace arms {

struct Release {
    std::string version;
    std::string date;                 // YYYY-MM-DD
    std::vector<std::string> changes; // each one line, as the list item reads
};

// The releases, newest first as the file has them: each a heading
// `## VERSION (YYYY-MM-DD)` and a list of `- ` items, an item's further
// lines indented. Text before the first heading is the file's own preamble.
// std::runtime_error naming the line when the file is not of that form.
std::vector<Release> ReadNews(const std::string& text);

// The releases as a Debian changelog of package, signed by maintainer
// (NAME <ADDRESS>) at midnight UTC of each release's date, lines within 80
// columns.
std::string DebianChangelog(const std::string& package, const std::vector<Release>& releases,
                            const std::string& maintainer);

} // namespace arms
