#include "entrybytes.h"

#include <QStringEncoder>

namespace {

// The position of the next lone surrogate from `from` on, or the size.
qsizetype nextLoneSurrogate(const QString& text, qsizetype from)
{
    for (qsizetype i = from; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;  // a pair: one character
        else if (c.isSurrogate())
            return i;
    }
    return text.size();
}

// Three bytes ED A0..BF 80..BF: a surrogate written on its own.
bool isLoneSurrogateAt(const std::string& bytes, std::size_t i)
{
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(bytes[k]); };
    return i + 2 < bytes.size() && byte(i) == 0xED && (byte(i + 1) & 0xE0) == 0xA0
           && (byte(i + 2) & 0xC0) == 0x80;
}

}  // namespace

bool hasLoneSurrogate(const QString& text)
{
    return nextLoneSurrogate(text, 0) < text.size();
}

std::string entryBytes(const QString& text)
{
    // Sized once, at least as large as needed (a surrogate pair counts 6
    // bytes, not 4): an entry of a hundred megabytes is copied once.
    std::size_t room = 0;
    for (const QChar c : text)
        room += c.unicode() < 0x80 ? 1 : c.unicode() < 0x800 ? 2 : 3;
    std::string bytes(room, '\0');
    char* out = bytes.data();
    QStringEncoder utf8(QStringConverter::Utf8);
    qsizetype from = 0;
    for (;;) {
        const qsizetype lone = nextLoneSurrogate(text, from);
        out = utf8.appendToBuffer(out, QStringView(text).sliced(from, lone - from));
        if (lone == text.size())
            break;
        const char16_t u = text[lone].unicode();
        *out++ = static_cast<char>(0xE0 | (u >> 12));
        *out++ = static_cast<char>(0x80 | ((u >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (u & 0x3F));
        from = lone + 1;
    }
    bytes.resize(std::size_t(out - bytes.data()));
    return bytes;
}

QString messageText(const std::string& bytes)
{
    QString text;
    std::size_t from = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (!isLoneSurrogateAt(bytes, i))
            continue;
        text += QString::fromUtf8(bytes.data() + from, qsizetype(i - from));
        const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(bytes[k]); };
        text += QChar(char16_t(0xD000 | ((byte(i + 1) & 0x3F) << 6) | (byte(i + 2) & 0x3F)));
        i += 2;
        from = i + 1;
    }
    text += QString::fromUtf8(bytes.data() + from, qsizetype(bytes.size() - from));
    return text;
}
