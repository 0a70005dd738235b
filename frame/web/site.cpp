// arms_site TEMPLATES OUT: writes the site's pages from the templates in
// TEMPLATES into OUT: the gallery (index.html), one page per program
// (NAME.html), the web-app manifest, the service worker with the list of
// what it keeps for offline use, and the icon in every size as raw RGBA
// (icons/arms-SIDE.rgba, which the build turns into PNG). Run under node at
// build time, so that every page names its effect in the same words as the
// desktop entries do: the effect's own summary.

#include <cctype>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "arms_version.h"
#include "assets/icon.h"
#include "effects/effects.h"

namespace {

using namespace arms;

struct Moment {
    const char* name;
    long ticks;
};

#define ARMS_EFFECT_MOMENT(name, width, height, ticks) {#name, ticks},
constexpr Moment Moments[] = {ARMS_FOR_EACH_EFFECT(ARMS_EFFECT_MOMENT)};
#undef ARMS_EFFECT_MOMENT

// What the gallery holds of an effect still: the ticks of its moment.
long momentTicks(const Effect& effect)
{
    for (const Moment& m : Moments)
        if (std::string(m.name) == effect.name)
            return m.ticks;
    throw std::logic_error(std::string("no gallery moment for ") + effect.name);
}

// Text for HTML, in an element or a quoted attribute.
std::string html(const std::string& text)
{
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

// Text for a JSON string.
std::string json(const std::string& text)
{
    std::string out;
    for (char c : text) {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out;
}

std::string lowerFirst(std::string text)
{
    if (!text.empty())
        text[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
    return text;
}

std::string read(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        throw std::runtime_error("cannot read " + path);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// Written beside the target and renamed into place: never half a file.
void write(const std::string& path, const std::string& text)
{
    const std::string partial = path + ".partial";
    {
        std::ofstream file(partial, std::ios::binary);
        file << text;
        file.close();
        if (!file) {
            std::remove(partial.c_str());
            throw std::runtime_error("cannot write " + path);
        }
    }
    if (std::rename(partial.c_str(), path.c_str()) != 0) {
        std::remove(partial.c_str());
        throw std::runtime_error("cannot write " + path);
    }
}

using Fields = std::vector<std::pair<std::string, std::string>>;

// The template with every @KEY@ of fields replaced; a key left over is a
// mistake in the template.
std::string fill(std::string text, const Fields& fields, const std::string& what)
{
    for (const auto& [key, value] : fields) {
        const std::string marker = "@" + key + "@";
        for (std::size_t at = text.find(marker); at != std::string::npos; at = text.find(marker, at + value.size()))
            text.replace(at, marker.size(), value);
    }
    for (std::size_t at = text.find('@'); at != std::string::npos; at = text.find('@', at + 1)) {
        const std::size_t end = text.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ_", at + 1);
        if (end != std::string::npos && end > at + 1 && text[end] == '@')
            throw std::logic_error(what + ": nothing for " + text.substr(at, end - at + 1));
    }
    return text;
}

std::string iconPath(const IconImage& icon) { return "icons/arms-" + std::to_string(icon.width) + ".png"; }

// The icons the page's head names: each size as a favicon, the largest
// for a home screen.
std::string iconLinks()
{
    std::string links = "<link rel=\"icon\" href=\"favicon.ico\" sizes=\"any\">\n";
    for (const IconImage& icon : ApplicationIcons)
        links += "<link rel=\"icon\" type=\"image/png\" sizes=\"" + std::to_string(icon.width) + "x" +
                 std::to_string(icon.height) + "\" href=\"" + iconPath(icon) + "\">\n";
    links += "<link rel=\"apple-touch-icon\" href=\"" + iconPath(ApplicationIcons.back()) + "\">";
    return links;
}

std::string canvasTag(const Effect& effect, int index)
{
    return "<canvas data-effect=\"" + std::string(effect.name) + "\" data-index=\"" + std::to_string(index) +
           "\" data-moment=\"" + std::to_string(momentTicks(effect)) + "\" role=\"img\" aria-label=\"" +
           html(std::string(effect.name) + ": " + effect.summary) + "\"></canvas>";
}

std::string tiles()
{
    std::string out;
    const auto all = effects::Catalogue();
    for (std::size_t k = 0; k < all.size(); ++k) {
        const Effect& e = *all[k];
        out += "<a class=\"tile\" href=\"" + std::string(e.name) + ".html\"><span class=\"view\">" +
               canvasTag(e, static_cast<int>(k)) +
               "<span class=\"loading\" aria-hidden=\"true\">loading</span></span>"
               "<span class=\"name\" aria-hidden=\"true\">" + e.name + "</span></a>\n";
    }
    return out;
}

void writeIcons(const std::string& out)
{
    for (const IconImage& icon : ApplicationIcons) {
        std::string bytes;
        bytes.reserve(static_cast<std::size_t>(icon.width) * icon.height * 4);
        for (int k = 0; k < icon.width * icon.height; ++k) {
            const std::uint32_t argb = icon.argb[k];
            bytes += static_cast<char>(argb >> 16);
            bytes += static_cast<char>(argb >> 8);
            bytes += static_cast<char>(argb);
            bytes += static_cast<char>(argb >> 24);
        }
        write(out + "/icons/arms-" + std::to_string(icon.width) + ".rgba", bytes);
    }
}

std::string manifest()
{
    std::string icons;
    for (const IconImage& icon : ApplicationIcons)
        icons += std::string(icons.empty() ? "" : ",\n") + "    {\"src\": \"" + iconPath(icon) + "\", \"sizes\": \"" +
                 std::to_string(icon.width) + "x" + std::to_string(icon.height) + "\", \"type\": \"image/png\"}";
    return "{\n"
           "  \"name\": \"arms: ten animations of coloured arms\",\n"
           "  \"short_name\": \"arms\",\n"
           "  \"description\": \"" + json("Ten full-screen animations of coloured arms, live in the browser") + "\",\n"
           "  \"start_url\": \"index.html\",\n"
           "  \"scope\": \"./\",\n"
           "  \"display\": \"fullscreen\",\n"
           "  \"background_color\": \"#000000\",\n"
           "  \"theme_color\": \"#000000\",\n"
           "  \"icons\": [\n" + icons + "\n  ]\n"
           "}\n";
}

// Every file of the site, for the service worker to keep.
std::string siteFiles()
{
    std::vector<std::string> files = {"index.html",     "arms.css",         "wasm_simd.js",     "arms_page.js",
                                      "arms_view.js",   "arms_worker.js",   "arms_web.js",      "arms_web_simd.js",
                                      "arms.webmanifest", "favicon.ico"};
    for (const Effect* e : effects::Catalogue())
        files.push_back(std::string(e->name) + ".html");
    for (const IconImage& icon : ApplicationIcons)
        files.push_back(iconPath(icon));
    std::string out;
    for (const std::string& f : files)
        out += std::string(out.empty() ? "" : ",\n") + "  \"" + f + "\"";
    return out;
}

void writeSite(const std::string& templates, const std::string& out)
{
    const std::string links = iconLinks();
    write(out + "/index.html",
          fill(read(templates + "/index.html.in"), {{"ICON_LINKS", links}, {"TILES", tiles()}}, "index.html"));
    const std::string program = read(templates + "/program.html.in");
    const auto all = effects::Catalogue();
    const std::size_t n = all.size();
    for (std::size_t k = 0; k < n; ++k) {
        const Effect& e = *all[k];
        const Fields fields = {
            {"NAME", e.name},
            {"SUMMARY", html(e.summary)},
            {"SUMMARY_LOWER", html(lowerFirst(e.summary))},
            {"MOMENT", std::to_string(momentTicks(e))},
            {"CANVAS", canvasTag(e, static_cast<int>(k))},
            {"PREVIOUS", all[(k + n - 1) % n]->name},
            {"NEXT", all[(k + 1) % n]->name},
            {"ICON_LINKS", links},
        };
        write(out + "/" + e.name + ".html", fill(program, fields, std::string(e.name) + ".html"));
    }
    write(out + "/arms.webmanifest", manifest());
    write(out + "/arms_sw.js",
          fill(read(templates + "/arms_sw.js.in"), {{"VERSION", ArmsVersion}, {"FILES", siteFiles()}}, "arms_sw.js"));
    writeIcons(out);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: arms_site TEMPLATES OUT\n");
        return 2;
    }
    try {
        writeSite(argv[1], argv[2]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "arms_site: %s\n", e.what());
        return 1;
    }
    return 0;
}
