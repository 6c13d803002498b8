// Entry text to the core's bytes and messages back to text, with surrogates
// that have no partner.
#include <QtTest>
#include <string>

#include "entrybytes.h"

namespace {

// kHigh and kLow together form one character; the rows below also place each one alone, in reverse
// order or repeated, to test unpaired surrogates.
const QChar kHigh(char16_t(0xD83C));  // the first half of U+1F300
const QChar kLow(char16_t(0xDF00));   // its second half

}  // namespace

class EntryBytesTest : public QObject {
    Q_OBJECT

private slots:
    void textSurvivesTheRoundTrip_data();
    void textSurvivesTheRoundTrip();
    void badBytesReadAsReplacementCharacters();
};

void EntryBytesTest::textSurvivesTheRoundTrip_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("lone");  // holds a surrogate without its partner

    QTest::newRow("empty") << QString() << QByteArray() << false;
    QTest::newRow("digits") << QStringLiteral("85") << QByteArray("85") << false;
    QTest::newRow("Japanese") << QStringLiteral("渦巻き") << QByteArray("渦巻き") << false;
    QTest::newRow("a pair: one character")
        << QString(kHigh) + kLow << QByteArray("\xF0\x9F\x8C\x80") << false;
    QTest::newRow("NUL") << QString(QChar(0)) << QByteArray(1, '\0') << false;
    QTest::newRow("first half alone, after digits")  // Qt would write "3?"
        << QString("3") + kHigh << QByteArray("3\xED\xA0\xBC") << true;
    QTest::newRow("second half alone, before digits")
        << QString(kLow) + "3" << QByteArray("\xED\xBC\x80" "3") << true;
    QTest::newRow("halves the wrong way round")
        << QString(kLow) + kHigh << QByteArray("\xED\xBC\x80\xED\xA0\xBC") << true;
    // The final pair still encodes as the same four bytes as in the pair row, so only the two
    // halves with no partner take the separate encoding.
    QTest::newRow("two first halves, then a pair")
        << QString(kHigh) + kHigh + kHigh + kLow
        << QByteArray("\xED\xA0\xBC\xED\xA0\xBC\xF0\x9F\x8C\x80") << true;
}

// Each row is checked both ways: entryBytes must give exactly the row's bytes, messageText must
// read those bytes back into the same text, and hasLoneSurrogate must match the row's flag.
void EntryBytesTest::textSurvivesTheRoundTrip()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QFETCH(bool, lone);

    const std::string encoded = entryBytes(text);
    QCOMPARE(QByteArray::fromStdString(encoded), bytes);
    QCOMPARE(messageText(encoded), text);
    QCOMPARE(hasLoneSurrogate(text), lone);
    // This comparison runs only for rows with no unpaired half, because Qt writes a substitute for
    // such a half.
    if (!lone)
        QCOMPARE(encoded, text.toStdString());  // as Qt writes it
}

void EntryBytesTest::badBytesReadAsReplacementCharacters()
{
    QCOMPARE(messageText("a\xFF" "b"), QStringLiteral("a\uFFFDb"));
    // A sequence cut short gives one replacement character per leftover byte: these two bytes read
    // as two.
    QCOMPARE(messageText("\xED\xA0"), QStringLiteral("\uFFFD\uFFFD"));  // cut short
    QCOMPARE(messageText("x\xED"), QStringLiteral("x\uFFFD"));
}

// The test runs without a GUI because it needs only strings and the conversion functions, no
// widgets.
QTEST_GUILESS_MAIN(EntryBytesTest)
#include "entrybytes_test.moc"
