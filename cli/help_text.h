// The layout of volutra-render --help: 80 columns, each option's
// description from column kDescriptionColumn, and two blanks at least
// between an option and its description, which help2man needs to tell
// them apart.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

constexpr std::size_t kHelpWidth = 80;
constexpr std::size_t kDescriptionColumn = 28;

// `text` broken at blanks into lines of at most `columns` characters (a
// UTF-8 character counts once); a longer word stands alone.
std::string wrapped(std::string_view text, std::size_t columns = kHelpWidth - kDescriptionColumn);
