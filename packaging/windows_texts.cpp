// windows_texts OUT.h: what the Windows resources of every deliverable say
// about it, as macros for the resource compiler (frame/win32/program.rc.in):
//   ARMS_TITLE_NAME        "Yelvin", the name the Screen Saver list shows
//   ARMS_DESCRIPTION_NAME  "Yelvin — ...", the file's description in Explorer
//                          and Task Manager: the effect's own summary, as
//                          the desktop entries have it
// The text is UTF-8, for a resource script read as code page 65001.

#include <cctype>
#include <cstdio>
#include <string>

#include "effects/effects.h"

namespace {

std::string title(const arms::Effect& effect)
{
    std::string out = effect.name;
    out[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(out[0])));
    return out;
}

// The summary after a dash: its first letter in lower case, unless the
// first word is an abbreviation (a capital after the first letter).
std::string continued(const char* summary)
{
    std::string out = summary;
    if (!out.empty() && !(out.size() > 1 && std::isupper(static_cast<unsigned char>(out[1]))))
        out[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(out[0])));
    return out;
}

// A string of a resource script: a quote is doubled, a backslash escaped.
std::string quoted(const std::string& text)
{
    std::string out = "\"";
    for (char c : text) {
        if (c == '"')
            out += "\"\"";
        else if (c == '\\')
            out += "\\\\";
        else
            out += c;
    }
    return out + "\"";
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: windows_texts OUT.h\n");
        return 2;
    }
    std::string text = "// Made by windows_texts from the effects' own names and summaries.\n";
    for (const arms::Effect* effect : arms::effects::Catalogue()) {
        const std::string name = effect->name;
        text += "#define ARMS_TITLE_" + name + " " + quoted(title(*effect)) + "\n";
        text += "#define ARMS_DESCRIPTION_" + name + " " +
                quoted(title(*effect) + " \xe2\x80\x94 " + continued(effect->summary)) + "\n";
    }

    const std::string partial = std::string(argv[1]) + ".partial";
    std::FILE* f = std::fopen(partial.c_str(), "wb");
    const bool written = f && std::fwrite(text.data(), 1, text.size(), f) == text.size();
    std::remove(argv[1]); // Windows renames onto no existing file
    if ((f && std::fclose(f) != 0) || !written || std::rename(partial.c_str(), argv[1]) != 0) {
        std::remove(partial.c_str());
        std::fprintf(stderr, "windows_texts: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
