// arms_package_files DIR NEWS MAINTAINER ID NAME...: every file that tells a
// desktop about the deliverables NAME, made from the effects themselves so
// that menus, pickers, software centres and the code describe an animation
// in the same words:
//   DIR/applications/arms-NAME.desktop    the application menu's entries
//   DIR/screensavers/arms-NAME.desktop    the MATE screensaver picker's
//   DIR/xscreensaver/NAME.xml             xscreensaver's settings of each
//   DIR/metainfo/ID.metainfo.xml          the collection for software centres
//   DIR/changelog                         the package's changelog, from NEWS
//   DIR/man/NAME.6, DIR/man/arms.1        the manual pages, of --help's words
// MAINTAINER (NAME <ADDRESS>) signs the changelog; ID is the collection's
// AppStream id.

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "effects/effects.h"
#include "frame/core/program_arguments.h"
#include "packaging/man_pages.h"
#include "packaging/news.h"
#include "tools/output_file.h"

namespace {

using namespace arms;

std::string title(const Effect& effect)
{
    std::string t = effect.name;
    t[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(t[0])));
    return t;
}

// A value of a desktop entry's string key: one line, backslashes escaped.
std::string desktopEscaped(const std::string& text)
{
    std::string out;
    for (char c : text) {
        if (c == '\\')
            out += "\\\\";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\t')
            out += "\\t";
        else
            out += c;
    }
    return out;
}

std::string xmlEscaped(const std::string& text)
{
    std::string out;
    for (char c : text) {
        if (c == '&')
            out += "&amp;";
        else if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else if (c == '"')
            out += "&quot;";
        else
            out += c;
    }
    return out;
}


std::string applicationEntry(const Effect& effect)
{
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=" + title(effect) + "\n"
           "GenericName=Full-screen animation\n"
           "Comment=" + desktopEscaped(effect.summary) + "\n"
           "Exec=" + effect.name + "\n"
           "TryExec=" + effect.name + "\n"
           "Icon=arms\n"
           "Terminal=false\n"
           "Categories=Graphics;Amusement;\n"
           "Keywords=animation;screensaver;arms;\n";
}

// What MATE's screensaver picker reads: its own category, shown nowhere else.
std::string screensaverEntry(const Effect& effect)
{
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=" + title(effect) + "\n"
           "Comment=" + desktopEscaped(effect.summary) + "\n"
           "Exec=" + effect.name + " " + HostRootArgument + "\n"
           "TryExec=" + effect.name + "\n"
           "Icon=arms\n"
           "StartupNotify=false\n"
           "Terminal=false\n"
           "Categories=Screensaver;\n"
           "OnlyShowIn=MATE;\n";
}

// xscreensaver's description of a display mode: its name, how it is started
// and what its settings page says. There are no settings to offer.
std::string xscreensaverConfig(const Effect& effect)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n"
           "<screensaver name=\"" + std::string(effect.name) + "\" _label=\"" + title(effect) + "\">\n\n"
           "  <command arg=\"" + HostRootArgument + "\"/>\n\n"
           "  <_description>\n" +
           xmlEscaped(effect.summary) +
           ".\n\n"
           "One of the ten animations of arms: arms of thick coloured segments, drawn a\n"
           "thousand times a second. It has no settings.\n\n"
           "Written by the arms developers; 2026.\n"
           "  </_description>\n"
           "</screensaver>\n";
}

std::string metainfo(const std::string& id, const std::vector<const Effect*>& effects, const std::vector<Release>& news)
{
    std::string m = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                    "<component type=\"desktop-application\">\n"
                    "  <id>" + xmlEscaped(id) + "</id>\n"
                    "  <metadata_license>MIT</metadata_license>\n"
                    "  <project_license>MIT</project_license>\n"
                    "  <name>arms</name>\n"
                    "  <summary>Ten full-screen animations of coloured arms</summary>\n"
                    "  <developer_name>the arms developers</developer_name>\n"
                    "  <description>\n"
                    "    <p>Ten small full-screen animation programs. Each covers the screen in black and, a\n"
                    "    thousand times a second, draws arms of thick coloured segments that bend, taper and\n"
                    "    change colour; a double-click ends it. Each also runs as a screensaver, in\n"
                    "    xscreensaver and in MATE's screensaver settings.</p>\n"
                    "    <ul>\n";
    for (const Effect* e : effects)
        m += "      <li>" + title(*e) + ": " + xmlEscaped(e->summary) + "</li>\n";
    m += "    </ul>\n"
         "  </description>\n";
    for (const Effect* e : effects)
        m += "  <launchable type=\"desktop-id\">arms-" + std::string(e->name) + ".desktop</launchable>\n";
    m += "  <icon type=\"stock\">arms</icon>\n"
         "  <categories>\n"
         "    <category>Graphics</category>\n"
         "    <category>Amusement</category>\n"
         "  </categories>\n"
         "  <keywords>\n"
         "    <keyword>animation</keyword>\n"
         "    <keyword>screensaver</keyword>\n"
         "  </keywords>\n"
         "  <provides>\n";
    for (const Effect* e : effects)
        m += "    <binary>" + std::string(e->name) + "</binary>\n";
    m += "    <binary>arms</binary>\n"
         "  </provides>\n"
         "  <content_rating type=\"oars-1.1\"/>\n"
         "  <releases>\n";
    for (const Release& r : news) {
        m += "    <release version=\"" + xmlEscaped(r.version) + "\" date=\"" + r.date + "\">\n"
             "      <description>\n"
             "        <ul>\n";
        for (const std::string& change : r.changes)
            m += "          <li>" + xmlEscaped(change) + "</li>\n";
        m += "        </ul>\n"
             "      </description>\n"
             "    </release>\n";
    }
    m += "  </releases>\n"
         "</component>\n";
    return m;
}

// Written beside the target and renamed into place: never half a file.
void write(const std::filesystem::path& path, const std::string& text)
{
    std::filesystem::create_directories(path.parent_path());
    OutputFile out(path.string());
    if (std::fwrite(text.data(), 1, text.size(), out.stream()) != text.size())
        out.fail(errno);
    out.commit();
}

std::string contents(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        throw std::runtime_error("cannot read " + path);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 6) {
        std::fprintf(stderr, "usage: arms_package_files DIR NEWS MAINTAINER ID NAME...\n");
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    try {
        std::vector<const Effect*> effects;
        for (int k = 5; k < argc; ++k) {
            const Effect* effect = effects::Find(argv[k]);
            if (!effect)
                throw std::runtime_error(std::string("no effect is named '") + argv[k] + "'");
            effects.push_back(effect);
        }
        const std::vector<Release> news = ReadNews(contents(argv[2]));
        for (const Effect* e : effects) {
            const std::string name = e->name;
            write(dir / "applications" / ("arms-" + name + ".desktop"), applicationEntry(*e));
            write(dir / "screensavers" / ("arms-" + name + ".desktop"), screensaverEntry(*e));
            write(dir / "xscreensaver" / (name + ".xml"), xscreensaverConfig(*e));
        }
        write(dir / "metainfo" / (std::string(argv[4]) + ".metainfo.xml"), metainfo(argv[4], effects, news));
        write(dir / "changelog", DebianChangelog("arms", news, argv[3]));
        std::vector<std::string> names;
        for (const Effect* e : effects)
            names.push_back(e->name);
        for (const Effect* e : effects) {
            std::vector<std::string> others;
            for (const std::string& name : names)
                if (name != e->name)
                    others.push_back(name);
            write(dir / "man" / (std::string(e->name) + ".6"), ProgramManPage(HelpOf(*e), others, news.front().date));
        }
        write(dir / "man" / "arms.1", ToolManPage(names, news.front().date));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "arms_package_files: %s\n", e.what());
        return 1;
    }
    return 0;
}
