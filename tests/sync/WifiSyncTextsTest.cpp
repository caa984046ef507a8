// The rules that read what a peer sends: version numbers, sizes, file names, and the texts sent back.

#include "sync/WifiSyncTexts.h"

#include <QString>

#include <gtest/gtest.h>

#include <limits>

namespace {

TEST(WifiSyncTextsTest, VersionTextsGiveTheirNumberAndCapabilities)
{
    struct Row {
        const char* text;
        int number;
        bool newRemote, customIcons, attachments;
    };
    const QString fortyDigits(40, QLatin1Char('9'));
    const Row rows[] = {
        {"8.3", 83, true, false, false},
        {"8.3.1", 831, true, true, false},
        {"8.3.2", 832, true, true, true},
        {"9.0.0", 900, true, true, true},
        {"9.0", 90, false, false, false},
        {"8.4", 84, false, false, false},
        {"", 0, false, false, false},
        {"v8.3", 0, false, false, false},
        {"8.3.2beta", 832, true, true, true},
        {"8.3 .2", 83, true, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        const int number = WifiSyncTexts::versionStringToInt(QString::fromLatin1(row.text));
        EXPECT_EQ(number, row.number);
        const WifiSyncTexts::PeerCapabilities capabilities = WifiSyncTexts::capabilitiesOfVersion(number);
        EXPECT_EQ(capabilities.isNewRemoteVersion, row.newRemote);
        EXPECT_EQ(capabilities.isCustomIconSynced, row.customIcons);
        EXPECT_EQ(capabilities.isAttachments, row.attachments);
    }
    // Too many digits saturate: the largest int, a peer newer than any.
    EXPECT_EQ(WifiSyncTexts::versionStringToInt(fortyDigits), std::numeric_limits<int>::max());
    const WifiSyncTexts::PeerCapabilities saturated =
        WifiSyncTexts::capabilitiesOfVersion(std::numeric_limits<int>::max());
    EXPECT_TRUE(saturated.isNewRemoteVersion && saturated.isCustomIconSynced && saturated.isAttachments);
}

TEST(WifiSyncTextsTest, SizeTextsGiveTheirLeadingDigitsAndSaturate)
{
    const std::pair<QByteArray, qint64> rows[] = {
        {"0", 0},
        {"4097", 4097},
        {"abc", 0},
        {"", 0},
        {"12abc", 12},
        {"-5", 0},
        {" 7", 0},
        {"9223372036854775807", std::numeric_limits<qint64>::max()},
        {"9223372036854775808", std::numeric_limits<qint64>::max()},
        {QByteArray(40, '9'), std::numeric_limits<qint64>::max()},
    };
    for (const auto& [text, size] : rows)
        EXPECT_EQ(WifiSyncTexts::sizeOfText(text), size) << text.constData();
    EXPECT_EQ(WifiSyncTexts::itoa(4097), "4097");
    EXPECT_EQ(WifiSyncTexts::itoa(0), "0");
}

TEST(WifiSyncTextsTest, ReceivedNamesKeepTheirLastComponentOrAreSkipped)
{
    const std::pair<QByteArray, QString> rows[] = {
        {"TessarinDataBase.db", "TessarinDataBase.db"},
        {"../../x", "x"},
        {"/etc/passwd", "passwd"},
        {"Files/1f.tfa", "1f.tfa"},
        {"", ""},
        {".", ""},
        {"..", ""},
        {"a/..", ""},
        {"folder/", ""},
        {QByteArray("a\0b", 3), ""},
        {QByteArray(255, 'n'), QString(255, QLatin1Char('n'))},
        {QByteArray(256, 'n'), ""},
        {QByteArray(300, 'n'), ""},
        // Latin-1 letters take two bytes each on disk.
        {QByteArray(127, '\xe9'), QString(127, QChar(0xe9))},
        {QByteArray(128, '\xe9'), ""},
        {"caf\xe9", QStringLiteral("caf\u00e9")},
    };
    for (const auto& [text, name] : rows)
        EXPECT_EQ(WifiSyncTexts::receivedFileName(text), name) << text.left(40).toPercentEncoding().constData();
}

TEST(WifiSyncTextsTest, FailureCodesAndEmptyHints)
{
    const std::pair<int, QByteArray> codes[] = {
        {7, "00000005"}, {8, "00000007"}, {9, "00000001"}, {2, "00000000"}, {0, "00000000"}, {-1, "00000000"}};
    for (const auto& [result, text] : codes)
        EXPECT_EQ(WifiSyncTexts::failureCodeText(result), text) << result;
    EXPECT_TRUE(WifiSyncTexts::isEmptyHint(""));
    EXPECT_TRUE(WifiSyncTexts::isEmptyHint("\r      \r"));
    EXPECT_FALSE(WifiSyncTexts::isEmptyHint("\r     \r"));
    EXPECT_FALSE(WifiSyncTexts::isEmptyHint("my hint"));
}

} // namespace
