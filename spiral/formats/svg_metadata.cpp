/*
 * Writes the drawings into an SVG document's <desc> and <metadata>, and reads them back.
 * svgMetadata turns each drawing's line of fields into the attributes of one <volutra:drawing/>
 * element, escaping values with xmlEscaped. drawingsOfSvg works the other way: it finds each such
 * element between <metadata> and </metadata>, rebuilds its line with fieldsOfElement and
 * xmlUnescaped, and parses the line with drawingOfLine. A document that does not end in </svg>, or
 * any element that does not parse, makes the result damaged.
 */
#include "spiral/formats/svg_metadata.h"

#include "spiral/formats/drawing_text.h"

namespace spiral {

namespace {

constexpr std::string_view kElement = "<volutra:drawing";

// The document's own entities and character references, or nothing
// where one is not XML.
std::optional<std::string> xmlUnescaped(std::string_view text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '&') {
            out += text[i];
            continue;
        }
        const std::size_t end = text.find(';', i);
        if (end == std::string_view::npos)
            return std::nullopt;
        const std::string_view name = text.substr(i + 1, end - i - 1);
        // Only these five names are taken; any other reference, a numeric one included, makes the
        // whole text nothing.
        constexpr std::pair<std::string_view, char> kEntities[] = {
            {"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''}};
        bool known = false;
        for (const auto& [entity, c] : kEntities)
            if (name == entity) {
                out += c;
                known = true;
            }
        if (!known)
            return std::nullopt;
        // The loop's ++i then steps past the ';', so "a&lt;b" gives "a<b".
        i = end;
    }
    return out;
}

bool blank(char c)
{
    return c == ' ' || c == '\n' || c == '\t' || c == '\r';
}

// The attributes of the element from `at` (just after its name) to its
// "/>", as a line of fields; nothing where they are not name="value"
// pairs. `at` ends after the element.
std::optional<std::string> fieldsOfElement(std::string_view doc, std::size_t& at)
{
    std::string line;
    bool namespaced = false;
    for (;;) {
        while (at < doc.size() && blank(doc[at]))
            ++at;
        // An element without the xmlns:volutra attribute is refused, even when its fields are well
        // formed.
        if (doc.substr(at, 2) == "/>") {
            at += 2;
            return namespaced ? std::optional(line) : std::nullopt;
        }
        // The value's quote must follow '=' at once, and it closes at the next quote of the same
        // kind. A name runs from `at` to '=', so a blank before '=' puts a blank in the name,
        // which is refused.
        const std::size_t equals = doc.find('=', at);
        if (equals == std::string_view::npos || equals + 1 >= doc.size() ||
            (doc[equals + 1] != '"' && doc[equals + 1] != '\''))
            return std::nullopt;
        const std::string_view name = doc.substr(at, equals - at);
        const std::size_t close = doc.find(doc[equals + 1], equals + 2);
        if (close == std::string_view::npos || name.empty() ||
            name.find_first_of(" \n\t\r<>/") != std::string_view::npos)
            return std::nullopt;
        const std::optional<std::string> value = xmlUnescaped(doc.substr(equals + 2, close - equals - 2));
        if (!value)
            return std::nullopt;
        // The namespace is checked but not copied; spiral="archimedes" mode="cut" becomes
        // "spiral=archimedes mode=cut".
        if (name == "xmlns:volutra") {
            if (*value != kSvgDrawingNamespace)
                return std::nullopt;
            namespaced = true;
        } else {
            if (!line.empty())
                line += ' ';
            line.append(name).append("=").append(*value);
        }
        at = close + 1;
    }
}

bool endsAsADocument(std::string_view doc)
{
    std::size_t end = doc.size();
    // Blanks after </svg> are allowed.
    while (end > 0 && blank(doc[end - 1]))
        --end;
    return doc.substr(0, end).ends_with("</svg>");
}

}  // namespace

std::string xmlEscaped(std::string_view text)
{
    std::string out;
    for (const char c : text) {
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

std::string svgMetadata(const std::vector<Drawing>& drawings)
{
    if (drawings.empty())
        return {};
    std::string out = "<desc>" + xmlEscaped(commandLine(drawings.back())) + "</desc>\n<metadata>\n";
    for (const Drawing& d : drawings) {
        out += std::string(kElement) + " xmlns:volutra=\"" + kSvgDrawingNamespace + "\"";
        const std::string line = drawingLine(d);
        // Fields are "name=value" apart by blanks, and no value holds a blank.
        for (std::size_t at = 0; at < line.size();) {
            // For the last field, find gives npos, which min turns into the line's end; at then
            // passes size and the loop stops.
            const std::size_t next = std::min(line.find(' ', at), line.size());
            const std::string_view field = std::string_view(line).substr(at, next - at);
            const std::size_t equals = field.find('=');
            out.append(" ").append(field.substr(0, equals)).append("=\"");
            out.append(xmlEscaped(field.substr(equals + 1))).append("\"");
            at = next + 1;
        }
        out += "/>\n";
    }
    return out + "</metadata>\n";
}

FoundDrawings drawingsOfSvg(std::string_view doc)
{
    if (!endsAsADocument(doc))
        return FoundDrawings::damaged("the document ends before </svg>");
    FoundDrawings found;
    const std::size_t metadata = doc.find("<metadata>");
    const std::size_t metadataEnd = doc.find("</metadata>", metadata);
    if (metadata == std::string_view::npos || metadataEnd == std::string_view::npos)
        return {{}, kNoDrawings};
    // Cutting at </metadata> keeps elements after it from being read; the search starts at
    // <metadata>.
    const std::string_view inside = doc.substr(0, metadataEnd);
    for (std::size_t at = inside.find(kElement, metadata); at != std::string_view::npos;
         at = inside.find(kElement, at)) {
        at += kElement.size();
        // fieldsOfElement moves `at` past "/>", so the next find goes on after this element.
        const std::optional<std::string> line = fieldsOfElement(inside, at);
        const std::optional<Drawing> d = line ? drawingOfLine(*line) : std::nullopt;
        // The count is 1-based: a failure on the third element reads "drawing 3".
        if (!d)
            return FoundDrawings::damaged("drawing " + std::to_string(found.drawings.size() + 1) +
                                          " of its metadata is not one Volutra draws");
        found.drawings.push_back(*d);
    }
    if (found.drawings.empty())
        return {{}, kNoDrawings};
    return found;
}

}  // namespace spiral
