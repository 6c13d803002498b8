/*
 * Greedy word wrapping for the help text. Words are split at blanks, and runs of blanks collapse.
 * A word starts a new line when it would pass the column limit, which is counted in UTF-8
 * characters.
 */
#include "help_text.h"

namespace {

std::size_t characters(std::string_view text)
{
    std::size_t n = 0;
    for (const char c : text)
        n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return n;
}

}  // namespace

std::string wrapped(std::string_view text, std::size_t columns)
{
    std::string lines;
    std::size_t lineLength = 0;
    while (!text.empty()) {
        const std::size_t blank = text.find(' ');
        const std::string_view word = text.substr(0, blank);
        text = blank == std::string_view::npos ? std::string_view{} : text.substr(blank + 1);
        if (word.empty())
            continue;
        const std::size_t length = characters(word);
        if (lineLength > 0 && lineLength + 1 + length > columns) {
            lines += '\n';
            lineLength = 0;
        } else if (lineLength > 0) {
            lines += ' ';
            ++lineLength;
        }
        lines += word;
        lineLength += length;
    }
    return lines;
}
