/*
 * Builds the user-facing messages of the exception kinds and the error box's final text. Messages
 * that quote the user's text use the base's three-part constructor, which records where the quote
 * lies.
 */
#include "spiral/numbers/errors.h"

namespace spiral {

// The text sits between the quote marks, so its recorded position starts at byte 1.
EConvertError::EConvertError(std::string_view text, std::optional<Entry> entry)
    : Exception("'", text, "' は整数ではありません"), entry_(entry) {}

EZeroDivide::EZeroDivide() : Exception("0 による浮動小数点数除算") {}

EInvalidOp::EInvalidOp() : Exception("不正な浮動小数点数演算命令") {}

EOverflow::EOverflow() : Exception("浮動小数点数のオーバーフロー") {}

EFCreateError::EFCreateError(std::string_view fileName, int cause)
    : Exception("ファイル ", fileName, " を作成できません", cause) {}

EWriteError::EWriteError(int cause) : Exception("ストリームへの書き込みエラー", cause) {}

EPictureDrawings::EPictureDrawings(const std::string& fileName, const std::string& reason, int cause)
    : Exception("The file ", fileName, std::string(" ").append(reason), cause) {}

std::string outOfMemoryMessage()
{
    return "Out of memory.";
}

ESvgLimit::ESvgLimit()
    : Exception("The picture shows more than 1000000 shapes, too many to save as SVG.") {}

std::string neverReachesTheEdgeMessage()
{
    return "The spiral never reaches the edge of the canvas with these settings.";
}

std::string tooManyDotsMessage()
{
    return "The spiral needs more than 2147483648 dots to reach the edge of the canvas with these settings.";
}

std::string errorBoxText(std::string message)
{
    if (message.empty())
        return message;
    // Step back over UTF-8 continuation bytes to the last character's lead byte.
    std::size_t last = message.size() - 1;
    // A message made only of continuation bytes stops stepping back at index 0.
    while (last > 0 && (static_cast<unsigned char>(message[last]) & 0xC0) == 0x80)
        --last;
    const auto lead = static_cast<unsigned char>(message[last]);
    // Bytes are compared as unsigned. A letter such as 'n' (0x6E) or any multi-byte lead byte gets
    // a full stop, while '.', ')' or '!' (0x2E and below) do not.
    if (lead > static_cast<unsigned char>('.'))
        message += '.';
    return message;
}

}  // namespace spiral
