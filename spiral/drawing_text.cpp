/*
 * Turns a Drawing into one line of name=value fields and back, and into a volutra-render command
 * line. Entry texts keep their kept UTF-8 characters and write every other byte as %XX, so no
 * field holds a blank and drawingOfLine can split on single spaces. The command line quotes each
 * value for a POSIX shell as a bare word, in single quotes or in $'...' quoting, whichever the
 * text allows.
 */
#include "drawing_text.h"

#include <array>
#include <span>

#include "entries.h"

namespace spiral {

namespace {

constexpr const char* kSpirals[] = {"bernoulli", "archimedes"};  // by spiral type
constexpr const char* kModes[] = {"full", "cut"};                // by draw mode

const char* choiceName(std::span<const char* const> names, int index)
{
    return index >= 0 && static_cast<std::size_t>(index) < names.size() ? names[static_cast<std::size_t>(index)]
                                                                        : nullptr;
}

std::optional<int> choiceIndex(std::span<const char* const> names, std::string_view name)
{
    for (std::size_t i = 0; i < names.size(); ++i)
        if (name == names[i])
            return static_cast<int>(i);
    return std::nullopt;
}

// The selections the window and volutra-render make are 0 and 1; any
// other is written as its number, which no reader takes as a drawing.
std::string selectionName(std::span<const char* const> names, int index)
{
    const char* name = choiceName(names, index);
    return name ? name : std::to_string(index);
}

constexpr char kHex[] = "0123456789ABCDEF";

// Either case is accepted, though escapedText writes only upper-case digits.
int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// The length of the UTF-8 sequence a byte starts (0 for one that starts
// none: a continuation byte, or a lead of an overlong or too large form).
std::size_t sequenceLength(unsigned char lead)
{
    if (lead < 0x80)
        return 1;
    if (lead >= 0xC2 && lead <= 0xDF)
        return 2;
    if (lead >= 0xE0 && lead <= 0xEF)
        return 3;
    if (lead >= 0xF0 && lead <= 0xF4)
        return 4;
    return 0;
}

// The code point of the well-formed UTF-8 sequence at `at` and its length,
// or length 0.
std::pair<char32_t, std::size_t> decodeUtf8(std::string_view b, std::size_t at)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(b[i]); };
    const std::size_t length = sequenceLength(byte(at));
    // A sequence cut short by the end of the text counts as malformed.
    if (length == 0 || at + length > b.size())
        return {0, 0};
    // The lead keeps 7 - length payload bits: for length 2, 0x7F >> 2 = 0x1F keeps five bits.
    char32_t c = length == 1 ? byte(at) : byte(at) & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80)
            return {0, 0};
        c = c << 6 | (byte(at + i) & 0x3F);
    }
    // No overlong forms, no surrogates, nothing past U+10FFFF.
    constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
    // For example E0 80 80 decodes to 0, below kLeast[3] = 0x800, so it is rejected as overlong.
    if (c < kLeast[length] || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF)
        return {0, 0};
    return {c, length};
}

// Characters XML 1.0 allows, less the C1 controls (which PNG's text
// chunks do not want either) and the ones that delimit or escape here.
bool keptCodePoint(char32_t c)
{
    // ASCII keeps only printable characters other than space and the five delimiters, so an
    // escaped text never holds a blank or a raw %.
    if (c < 0x80)
        return c > ' ' && c < 0x7F && c != '%' && c != '&' && c != '<' && c != '>' && c != '"';
    // Above ASCII, the C1 range 0x80 to 0x9F and U+FFFE and U+FFFF are dropped; surrogates never
    // reach here, as decodeUtf8 rejects them.
    return c >= 0xA0 && c != 0xFFFE && c != 0xFFFF;
}

// A text a shell takes as one word with no quotes.
bool shellWord(std::string_view text)
{
    if (text.empty())
        return false;
    for (const char c : text)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '+' ||
              c == '_' || c == '.' || c == ',' || c == '/' || c == ':' || c == '@' || c == '='))
            return false;
    return true;
}

std::string shellQuoted(std::string_view text)
{
    if (shellWord(text))
        return std::string(text);
    // Single quotes suffice when every character is kept or is one of the ASCII characters dropped
    // only as delimiters; a control or malformed byte needs $'...' escapes.
    bool printable = true;
    for (std::size_t i = 0; i < text.size() && printable;) {
        const std::size_t kept = keptCharacter(text, i);
        const char c = text[i];
        if (kept == 0 && !(c == ' ' || c == '%' || c == '&' || c == '<' || c == '>' || c == '"'))
            printable = false;
        i += kept == 0 ? 1 : kept;
    }
    std::string out;
    if (printable) {
        out = "'";
        for (const char c : text)
            out += c == '\'' ? std::string("'\\''") : std::string(1, c);
        return out + "'";
    }
    out = "$'";
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t kept = keptCharacter(text, i);
        const char c = text[i];
        // Inside $'...' the quote and the backslash are the only kept characters that need a
        // backslash.
        if (c == '\'' || c == '\\') {
            out += '\\';
            out += c;
            ++i;
        } else if (kept > 0 || c == ' ' || c == '%' || c == '&' || c == '<' || c == '>' || c == '"') {
            const std::size_t n = kept > 0 ? kept : 1;
            out.append(text.substr(i, n));
            i += n;
        } else {
            // Every other byte becomes \xHH, so a tab (0x09) is written \x09.
            const auto byte = static_cast<unsigned char>(c);
            out += "\\x";
            out += kHex[byte >> 4];
            out += kHex[byte & 0xF];
            ++i;
        }
    }
    return out + "'";
}

}  // namespace

std::size_t keptCharacter(std::string_view bytes, std::size_t at)
{
    const auto [c, length] = decodeUtf8(bytes, at);
    return length > 0 && keptCodePoint(c) ? length : 0;
}

std::string escapedText(std::string_view bytes)
{
    std::string out;
    for (std::size_t i = 0; i < bytes.size();) {
        if (const std::size_t kept = keptCharacter(bytes, i)) {
            out.append(bytes.substr(i, kept));
            i += kept;
            continue;
        }
        // Escaping goes one byte at a time, so a malformed sequence gives one escape per byte: a
        // lone 0xC3 gives %C3 and a space gives %20.
        const auto byte = static_cast<unsigned char>(bytes[i++]);
        out += '%';
        out += kHex[byte >> 4];
        out += kHex[byte & 0xF];
    }
    return out;
}

std::optional<std::string> unescapedText(std::string_view value)
{
    std::string out;
    for (std::size_t i = 0; i < value.size();) {
        if (value[i] == '%') {
            if (i + 2 >= value.size())
                return std::nullopt;
            const int high = hexValue(value[i + 1]), low = hexValue(value[i + 2]);
            if (high < 0 || low < 0)
                return std::nullopt;
            // Any byte value may be escaped, even a kept character, so %41 reads as A.
            out += static_cast<char>(high << 4 | low);
            i += 3;
            continue;
        }
        // Outside escapes only kept characters are allowed, so a raw blank or malformed UTF-8
        // makes the whole value fail.
        const std::size_t kept = keptCharacter(value, i);
        if (kept == 0)
            return std::nullopt;
        out.append(value.substr(i, kept));
        i += kept;
    }
    return out;
}

std::string drawingLine(const Drawing& d)
{
    // The selections come first, then one field per entry in entries() order, each escaped so that
    // it holds no blank.
    std::string line = "spiral=" + selectionName(kSpirals, d.spiralType) + " mode=" + selectionName(kModes, d.drawMode);
    for (const EntryFacts& f : entries())
        line += std::string(" ") + f.name + "=" + escapedText(d.texts.*f.text);
    return line;
}

std::optional<Drawing> drawingOfLine(std::string_view line)
{
    Drawing d;
    // One flag per field: 0 for spiral, 1 for mode, then 2 plus the entry's index.
    std::array<bool, kEntryCount + 2> seen{};
    if (line.ends_with(' '))
        return std::nullopt;  // an empty last field
    while (!line.empty()) {
        const std::size_t blank = line.find(' ');
        const std::string_view field = line.substr(0, blank);
        // With no blank left, the field is the rest of the line; two adjacent blanks give an empty
        // field, which has no '=' and fails below.
        line = blank == std::string_view::npos ? std::string_view{} : line.substr(blank + 1);
        // The split is at the first '=', so a value may itself contain '='.
        const std::size_t equals = field.find('=');
        if (equals == std::string_view::npos)
            return std::nullopt;
        const std::string_view name = field.substr(0, equals), value = field.substr(equals + 1);
        // which stays seen.size() for an unknown name, and that fails the check below.
        std::size_t which = seen.size();
        if (name == "spiral" || name == "mode") {
            const std::optional<int> index =
                choiceIndex(name == "spiral" ? std::span(kSpirals) : std::span(kModes), value);
            if (!index)
                return std::nullopt;
            (name == "spiral" ? d.spiralType : d.drawMode) = *index;
            which = name == "spiral" ? 0 : 1;
        } else {
            for (std::size_t i = 0; i < kEntryCount; ++i)
                if (name == entries()[i].name) {
                    const std::optional<std::string> text = unescapedText(value);
                    if (!text)
                        return std::nullopt;
                    d.texts.*entries()[i].text = *text;
                    which = i + 2;
                }
        }
        if (which == seen.size() || seen[which])
            return std::nullopt;
        seen[which] = true;
    }
    for (const bool s : seen)
        if (!s)
            return std::nullopt;
    return d;
}

std::string commandLine(const Drawing& d)
{
    std::string line = "volutra-render --spiral=" + shellQuoted(selectionName(kSpirals, d.spiralType)) +
                       " --mode=" + shellQuoted(selectionName(kModes, d.drawMode));
    for (const EntryFacts& f : entries()) {
        const std::string& text = d.texts.*f.text;
        // An empty text is written as a bare --name=, which the shell still passes as one
        // argument.
        line += std::string(" --") + f.name + "=" + (text.empty() ? std::string() : shellQuoted(text));
    }
    return line;
}

}  // namespace spiral
