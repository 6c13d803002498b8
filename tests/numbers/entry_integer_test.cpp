#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string_view>

#include <sys/mman.h>
#include <unistd.h>

#include "spiral/numbers/entry_integer.h"
#include "spiral/numbers/errors.h"
#include "expected_messages.h"

using spiral::entryInteger;

namespace {

struct Accepted {
    const char* text;
    std::int32_t value;
};

class EntryIntegerAccepts : public testing::TestWithParam<Accepted> {};

TEST_P(EntryIntegerAccepts, Value)
{
    EXPECT_EQ(GetParam().value, entryInteger(GetParam().text)) << '"' << GetParam().text << '"';
}

INSTANTIATE_TEST_SUITE_P(Texts, EntryIntegerAccepts, testing::Values(
    Accepted{"85", 85},
    Accepted{" 85", 85},               // leading blanks are skipped
    Accepted{"   -7", -7},
    Accepted{"+85", 85},
    Accepted{"007", 7},                // leading zeros
    Accepted{"-0", 0},
    Accepted{"$55", 85},
    Accepted{"x55", 85},
    Accepted{"X55", 85},
    Accepted{"0x55", 85},
    Accepted{"0X55", 85},
    Accepted{"$aBc", 0xABC},
    Accepted{"2147483647", INT_MAX},   // 2^31 - 1
    Accepted{"-2147483648", INT_MIN},  // -2^31
    Accepted{"$7FFFFFFF", INT_MAX},
    Accepted{"$FFFFFFFF", -1},         // a 32-bit pattern
    Accepted{"$80000000", INT_MIN},
    Accepted{"$000000000001", 1},      // zeros do not count as significant digits
    Accepted{"0000000000000000000042", 42}));

class EntryIntegerRejects : public testing::TestWithParam<const char*> {};

TEST_P(EntryIntegerRejects, WithWholeTextInMessage)
{
    const std::string text = GetParam();
    try {
        entryInteger(text);
        ADD_FAILURE() << '"' << text << "\" was accepted";
    } catch (const spiral::EConvertError& e) {
        EXPECT_EQ(expected::notAnInteger(text), e.what());
    }
}

INSTANTIATE_TEST_SUITE_P(Texts, EntryIntegerRejects, testing::Values(
    "", " ", "85 ",        // nothing may follow the digits, not even a blank
    "\t85",                // only code 32 is skipped
    "8 5", "85\n", "abc", "1e3", "3.0", "１２",
    "+", "-", "$", "x", "0x", "--5", "+-5", "- 5",
    "-$55", "+$55", "-0x55", "$-5", "0x+5",  // no sign with hexadecimal
    "$G", "0xx5", "00x5",
    "2147483648",          // 2^31
    "-2147483649",         // -2^31 - 1
    "99999999999999999999",
    "$100000000",          // nine significant hexadecimal digits
    "$FFFFFFFFF"));

// A text runs on into memory that cannot be read, a megabyte past its first
// character that cannot belong to an integer: the conversion must stop
// there, never reading the rest (an entry may hold a hundred megabytes).
class EntryIntegerStops : public testing::TestWithParam<const char*> {};

TEST_P(EntryIntegerStops, AtTheFirstCharacterThatCannotBelong)
{
    const std::size_t page = std::size_t(sysconf(_SC_PAGESIZE));
    void* const map = mmap(nullptr, 2 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(MAP_FAILED, map);
    auto* const readable = static_cast<char*>(map);
    ASSERT_EQ(0, mprotect(readable + page, page, PROT_NONE));
    const std::string_view start = GetParam();
    char* const text = readable + page - start.size();
    std::copy(start.begin(), start.end(), text);
    EXPECT_FALSE(spiral::tryEntryInteger(std::string_view(text, start.size() + (1 << 20)))) << '"' << start << '"';
    munmap(map, 2 * page);
}

INSTANTIATE_TEST_SUITE_P(Texts, EntryIntegerStops, testing::Values(
    "a", "12x", "  -5 ", "\t", "--", "+$", "$1G", "0x0g", "xx",
    "9999999999",          // past 2^31 - 1 at its tenth digit
    "-2147483649",         // past -2^31 at its last digit
    "$100000000"));        // past $FFFFFFFF at its ninth digit

}  // namespace
