// What volutra-render does to its arguments before and after parsing them.
#pragma once

#include <string>
#include <vector>

#include "errors.h"

// The option that stands for an entry ("--density").
std::string optionOf(spiral::Entry entry);

// The arguments with every "--option=" (an empty value) split into
// "--option" and an empty argument, so that the option takes the empty
// text rather than the next argument. Nothing after "--" is touched.
std::vector<std::string> withEmptyValuesKept(int argc, char** argv);

// Whether two names lead to one file: the same name, links to one file,
// or two names of a file still to be made (through another folder's name
// or a dangling link). "-" stands for standard output, which is a file
// of its own only where it is a regular file or a pipe.
bool sameFile(const std::string& a, const std::string& b);
