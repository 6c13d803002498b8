// The error kinds a command can end with. Each carries the message the
// error box shows (UTF-8); the box adds a full stop by the rule of
// errorBoxText().
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace spiral {

// Base of every error the program reports to the user. The message is
// held once, however long the text it quotes: what() reads it too.
class Exception : public std::runtime_error {
public:
    explicit Exception(std::string message, int cause = 0)
        : std::runtime_error(std::string()), message_(std::move(message)), cause_(cause) {}

    const char* what() const noexcept override { return message_.c_str(); }

    // Where the message quotes a text of the user's (an entry's text, a
    // file name), byte for byte: its first byte and its length. The rest of
    // the message is the program's own UTF-8.
    struct Quote {
        std::size_t at = 0, length = 0;
    };
    const std::optional<Quote>& quote() const { return quote_; }

    // The whole message. what() ends at the first NUL character, which an
    // entry's text may hold.
    const std::string& message() const { return message_; }

    // The system's reason for a file error (an errno value), or 0. The
    // command line tells it after the message; the error box shows the
    // message alone.
    int cause() const { return cause_; }

protected:
    // The message made of `before`, the user's `quoted` text and `after`.
    Exception(std::string_view before, std::string_view quoted, std::string_view after, int cause = 0)
        : Exception(joined(before, quoted, after), cause)
    {
        quote_ = Quote{before.size(), quoted.size()};
    }

private:
    static std::string joined(std::string_view before, std::string_view quoted, std::string_view after)
    {
        std::string message;
        message.reserve(before.size() + quoted.size() + after.size() + 1);  // and the box's full stop
        return message.append(before).append(quoted).append(after);
    }

private:
    std::string message_;
    int cause_;
    std::optional<Quote> quote_;
};

// The entries of the draw command, in the order it converts their texts.
enum class Entry { DotSize, Density, Theta, Width, Height, Phi, ScaleNum, ScaleDen };

// An entry's text is not an integer.
class EConvertError : public Exception {
public:
    explicit EConvertError(std::string_view text, std::optional<Entry> entry = std::nullopt);

    // The entry that held the text, where the draw command converted it.
    std::optional<Entry> entry() const { return entry_; }

private:
    std::optional<Entry> entry_;
};

// A real division by zero.
class EZeroDivide : public Exception {
public:
    EZeroDivide();
};

// An invalid real operation (0 / 0, a rounding outside the 64-bit range).
class EInvalidOp : public Exception {
public:
    EInvalidOp();
};

// A real result too large for its format.
class EOverflow : public Exception {
public:
    EOverflow();
};

// The picture file cannot be created.
class EFCreateError : public Exception {
public:
    explicit EFCreateError(std::string_view fileName, int cause = 0);
};

// Fewer bytes than asked reached the picture file.
class EWriteError : public Exception {
public:
    explicit EWriteError(int cause = 0);
};

// The spiral would never end, or would need more dots than the dot
// counter holds; raised before anything is painted.
class ESpiralLimit : public Exception {
public:
    using Exception::Exception;
};

// The picture shows too many shapes to be written as SVG
// (SvgPicture::kMaxShapes).
class ESvgLimit : public Exception {
public:
    ESvgLimit();
};

// A picture to draw again from cannot be read, is damaged, or holds no
// drawings: "The file x.png holds no drawings of Volutra." The reason
// follows the file's name, which is quoted as given.
class EPictureDrawings : public Exception {
public:
    EPictureDrawings(const std::string& fileName, const std::string& reason, int cause = 0);
};

// What the command line says when the system has no memory left.
std::string outOfMemoryMessage();

// The two messages of ESpiralLimit: the radius never reaches the loop's
// bound, or reaches it only after more dots than the counter holds.
std::string neverReachesTheEdgeMessage();
std::string tooManyDotsMessage();

// The text the error box shows for a message: a full stop is appended
// when the last character compares greater than "." (a multi-byte
// character counts by its first byte). Given a message to keep, it
// appends in place.
std::string errorBoxText(std::string message);

}  // namespace spiral
