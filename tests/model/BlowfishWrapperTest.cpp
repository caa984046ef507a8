#include "model/BlowfishWrapper.h"

#include "portable/Blowfish.h"

#include <gtest/gtest.h>

namespace {

// What encryptString must give: the bytes zero-filled to the next multiple of 8 (at least one zero byte) and
// enciphered under a schedule keyed directly with `key`.
QByteArray expectedCipher(const QByteArray& key, const QByteArray& plain)
{
    BLOWFISH_CTX ctx;
    Blowfish_Init(&ctx, reinterpret_cast<const std::uint8_t*>(key.constData()), std::size_t(key.size()));
    QByteArray padded = plain;
    padded.append(QByteArray(8 - plain.size() % 8, '\0'));
    Blowfish(&ctx, reinterpret_cast<std::uint8_t*>(padded.data()), std::uint16_t(padded.size()), 1);
    return padded;
}

TEST(BlowfishWrapper, PaddingOfEncryptString)
{
    struct Case {
        QString password;
        QString text;
        qsizetype expectedSize;
    };
    const Case cases[] = {
        {"key", "1234567", 8}, {"key", "12345678", 16}, // the ending zero byte needs a block of its own
        {"key", "123456789", 16}, {"key", "", 0}, {"key", QString(), 0}, {"", "1234567", 7}, // no key: the plain bytes
    };
    for (const Case& c : cases) {
        const BlowfishWrapper wrapper(c.password);
        const QByteArray cipher = wrapper.encryptString(c.text);
        EXPECT_EQ(cipher.size(), c.expectedSize) << c.text.toStdString();
        EXPECT_EQ(wrapper.decryptString(cipher), c.text) << c.text.toStdString();
    }
}

TEST(BlowfishWrapper, EnciphersUtf8BytesAsTheirText)
{
    const BlowfishWrapper wrapper(QStringLiteral("key"));
    for (const QString& text : {QStringLiteral("1234567"), QStringLiteral("12345678"), QStringLiteral("Crème ✓ ü"),
             QStringLiteral("x").repeated(70000), QString()}) {
        EXPECT_EQ(wrapper.encryptUTF8(text.toUtf8()), wrapper.encryptString(text)) << text.size();
        QByteArray inPlace = text.toUtf8();
        wrapper.encryptUTF8InPlace(inPlace);
        EXPECT_EQ(inPlace, wrapper.encryptString(text)) << text.size();
    }
    // Without a key the bytes pass through.
    EXPECT_EQ(BlowfishWrapper().encryptUTF8("plain"), QByteArray("plain"));
    QByteArray plain("plain");
    BlowfishWrapper().encryptUTF8InPlace(plain);
    EXPECT_EQ(plain, QByteArray("plain"));
}

// Writers that encipher into buffers of their own take these bytes: they must be what encryptString enciphers, for
// text that is not valid UTF-16 too, and over a buffer that held a longer value.
TEST(BlowfishWrapper, TextBytesAreTheBytesEncryptStringEnciphers)
{
    const QString texts[] = {QStringLiteral("plain"), QStringLiteral("Cr\u00e8me \u2713 \u0416"),
        QStringLiteral("ends in half a pair \xD83D").left(20), QString(QChar(0xDC00)) + QStringLiteral("low first"),
        QString(QChar(0xD83D)), QStringLiteral("zero\0inside"), QStringLiteral("caf\u00e9"), QString()};
    for (const bool cStringEncoding : {false, true}) {
        BlowfishWrapper plain;
        plain.setDefaultEncoding(cStringEncoding);
        std::string bytes(200, 'x');
        for (const QString& text : texts) {
            plain.textBytes(text, bytes);
            const QByteArray expected = plain.encryptString(text);
            EXPECT_EQ(QByteArray::fromStdString(bytes), expected) << cStringEncoding << " " << text.size();
        }
    }
    EXPECT_EQ(BlowfishWrapper().keySchedule(), nullptr);
    EXPECT_NE(BlowfishWrapper(QStringLiteral("key")).keySchedule(), nullptr);
}

TEST(BlowfishWrapper, FollowsTheCipherConventionAndRepeatsItself)
{
    const BlowfishWrapper wrapper(QStringLiteral("abcdefghijklmnopqrstuvwxyz"));
    const QByteArray cipher = wrapper.encryptString(QStringLiteral("BLOWFISH"));
    EXPECT_EQ(cipher.left(8).toHex().toUpper(), QByteArray("324ED0FEF413A203"));
    EXPECT_EQ(cipher, expectedCipher("abcdefghijklmnopqrstuvwxyz", "BLOWFISH"));
    EXPECT_EQ(wrapper.encryptString(QStringLiteral("BLOWFISH")), cipher);
}

TEST(BlowfishWrapper, LongTextRoundTripsAndIsEncipheredThroughout)
{
    const BlowfishWrapper wrapper(QStringLiteral("long text key"));
    const QString text = QStringLiteral("ABCDEFGH").repeated(12500); // 100,000 bytes, past any 16-bit length
    const QByteArray cipher = wrapper.encryptString(text);
    ASSERT_EQ(cipher.size(), 100008);

    // ECB: every block of the repeated text enciphers alike, across every piece boundary.
    const QByteArray first = cipher.left(8);
    EXPECT_NE(first, QByteArray("ABCDEFGH"));
    for (qsizetype offset = 0; offset < 100000; offset += 8)
        ASSERT_EQ(cipher.mid(offset, 8), first) << offset;

    EXPECT_EQ(wrapper.decryptString(cipher), text);
}

TEST(BlowfishWrapper, PasswordBytesAreMacRomanOrElseUtf8)
{
    struct Case {
        QString password;
        QByteArray keyBytes;
    };
    const Case cases[] = {
        {QStringLiteral("caf\u00e9"), QByteArray("caf\x8E")},
        {QStringLiteral("\u043f\u0430\u0440\u043e\u043b\u044c"),
            QStringLiteral("\u043f\u0430\u0440\u043e\u043b\u044c").toUtf8()},
        {QStringLiteral("ab") + QChar(0) + QStringLiteral("cd"), QByteArray("ab")}, // the key ends at a zero byte
    };
    const QString text = QStringLiteral("some secret text");
    for (const Case& c : cases) {
        const BlowfishWrapper wrapper(c.password);
        ASSERT_TRUE(wrapper.passEnabled());
        EXPECT_EQ(wrapper.encryptString(text), expectedCipher(c.keyBytes, text.toUtf8())) << c.keyBytes.toHex().data();
    }
}

TEST(BlowfishWrapper, NoPasswordPassesTextThrough)
{
    const QString text = QStringLiteral("h\u00e9llo w\u00f6rld");
    for (const QString& password : {QString(), QStringLiteral(""), QString(QChar(0)) + QStringLiteral("x")}) {
        const BlowfishWrapper wrapper(password);
        EXPECT_FALSE(wrapper.passEnabled());
        EXPECT_EQ(wrapper.encryptString(text), text.toUtf8());
        EXPECT_EQ(wrapper.decryptString(text.toUtf8()), text);
    }
}

TEST(BlowfishWrapper, SetPasswordKeysAndDropsTheKey)
{
    BlowfishWrapper wrapper;
    const QString text = QStringLiteral("rekeyed");
    wrapper.setPassword(QStringLiteral("first"));
    ASSERT_TRUE(wrapper.passEnabled());
    EXPECT_EQ(wrapper.encryptString(text), expectedCipher("first", "rekeyed"));

    wrapper.setPassword(QStringLiteral("second"));
    EXPECT_EQ(wrapper.encryptString(text), expectedCipher("second", "rekeyed"));

    wrapper.setPassword(QString());
    EXPECT_FALSE(wrapper.passEnabled());
    EXPECT_EQ(wrapper.encryptString(text), text.toUtf8());
}

TEST(BlowfishWrapper, DefaultEncodingTakesMacRomanBytesOrElseUtf8)
{
    BlowfishWrapper plain;
    EXPECT_FALSE(plain.defaultEncoding());
    plain.setDefaultEncoding(true);
    EXPECT_EQ(plain.encryptString(QStringLiteral("caf\u00e9")), QByteArray("caf\x8E"));
    EXPECT_EQ(plain.encryptString(QStringLiteral("\u0416")), QStringLiteral("\u0416").toUtf8());

    BlowfishWrapper keyed(QStringLiteral("key"));
    keyed.setDefaultEncoding(true);
    const QByteArray cipher = keyed.encryptString(QStringLiteral("caf\u00e9"));
    EXPECT_EQ(cipher, expectedCipher("key", "caf\x8E"));
    EXPECT_EQ(keyed.decryptString(cipher), QStringLiteral("caf\u00e9"));
}

TEST(BlowfishWrapper, DecryptStringReadsBytesThatAreNotUtf8AsMacRoman)
{
    EXPECT_EQ(BlowfishWrapper().decryptString(QByteArray("caf\x8E")), QStringLiteral("caf\u00e9"));
    // A sequence cut off at the end is not valid UTF-8 either.
    EXPECT_EQ(BlowfishWrapper().decryptString(QByteArray("ab\xC3")), QStringLiteral("ab\u221A"));

    const BlowfishWrapper wrapper(QStringLiteral("key"));
    EXPECT_EQ(wrapper.decryptString(expectedCipher("key", "\xA5 item")), QStringLiteral("\u2022 item"));
}

TEST(BlowfishWrapper, DecryptStringEndsAtTheFirstZeroAndDropsAPartialBlock)
{
    const BlowfishWrapper wrapper(QStringLiteral("key"));
    QByteArray cipher = expectedCipher("key", QByteArray("first\0second", 12));
    EXPECT_EQ(wrapper.decryptString(cipher), QStringLiteral("first"));

    cipher = wrapper.encryptString(QStringLiteral("whole blocks"));
    EXPECT_EQ(wrapper.decryptString(cipher + QByteArray("xyz")), QStringLiteral("whole blocks"));
    EXPECT_EQ(wrapper.decryptString(QByteArray("short")), QString());
}

TEST(BlowfishWrapper, WrongKeyGivesOtherTextWithoutFailing)
{
    const QByteArray cipher = BlowfishWrapper(QStringLiteral("right")).encryptString(QStringLiteral("the text"));
    EXPECT_NE(BlowfishWrapper(QStringLiteral("wrong")).decryptString(cipher), QStringLiteral("the text"));
}

} // namespace
