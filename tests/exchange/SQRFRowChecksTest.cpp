#include "exchange/SQRFRowChecks.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using namespace SQRFRowChecks;

struct IntegerCase {
    const char* name;
    QVariant value;
    qint64 minimum;
    qint64 maximum;
    std::optional<qint64> expected;
};

class SQRFIntegerValue : public ::testing::TestWithParam<IntegerCase> { };

TEST_P(SQRFIntegerValue, TakesOnlyWholeNumbersInRange)
{
    const IntegerCase& c = GetParam();
    EXPECT_EQ(integerValue(c.value, c.minimum, c.maximum), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Values, SQRFIntegerValue,
    ::testing::Values(IntegerCase{"json_number", QVariant(1.0), 0, 1, 1},
        IntegerCase{"fraction", QVariant(1.5), 0, 9, std::nullopt},
        IntegerCase{"decimal_text", QVariant(QStringLiteral("007")), 0, 9, 7},
        IntegerCase{"negative_text", QVariant(QStringLiteral("-3")), -5, 5, -3},
        IntegerCase{"exponent_text", QVariant(QStringLiteral("1e3")), 0, 5000, std::nullopt},
        IntegerCase{"spaced_text", QVariant(QStringLiteral(" 1")), 0, 9, std::nullopt},
        IntegerCase{"empty_text", QVariant(QStringLiteral("")), 0, 9, std::nullopt},
        IntegerCase{"overlong_text", QVariant(QStringLiteral("99999999999999999999")), 0, 9, std::nullopt},
        IntegerCase{"boolean", QVariant(true), 0, 9, std::nullopt},
        IntegerCase{"missing", QVariant(), 0, 9, std::nullopt},
        IntegerCase{"above_range", QVariant(70000.0), 0, 0xFFFF, std::nullopt},
        IntegerCase{"below_range", QVariant(-1.0), 0, 9, std::nullopt},
        IntegerCase{"beyond_exact_doubles", QVariant(1.0e17), 0, qint64(1) << 62, std::nullopt},
        IntegerCase{"not_a_number", QVariant(qQNaN()), 0, 9, std::nullopt}),
    [](const ::testing::TestParamInfo<IntegerCase>& testCase) { return std::string(testCase.param.name); });

struct NameCase {
    const char* name;
    QString text;
    bool itemUID;
    bool attachmentID;
    bool iconName;
    const char* attachmentFile; // the name a deciphered copy is written under
};

class SQRFNames : public ::testing::TestWithParam<NameCase> { };

TEST_P(SQRFNames, AreCheckedBeforeTheyReachAPath)
{
    const NameCase& c = GetParam();
    EXPECT_EQ(isItemUID(c.text), c.itemUID);
    EXPECT_EQ(isAttachmentID(c.text), c.attachmentID);
    EXPECT_EQ(isIconName(c.text), c.iconName);
    EXPECT_EQ(attachmentFileName(c.text), QString::fromUtf8(c.attachmentFile));
}

INSTANTIATE_TEST_SUITE_P(Names, SQRFNames,
    ::testing::Values(NameCase{"uid_lower", "0123456789abcdef", true, false, false, "0123456789abcdef"},
        NameCase{"uid_upper", "0123456789ABCDEF", true, false, false, "0123456789ABCDEF"},
        NameCase{"uid_short", "0123456789ABCDE", false, false, false, "0123456789ABCDE"},
        NameCase{"uid_not_hex", "0123456789ABCDEG", false, false, false, "0123456789ABCDEG"},
        NameCase{"uid_climbing", "../0000000000000", false, false, false, "0000000000000"},
        NameCase{"attachment_id", "1f", false, true, false, "1f"},
        NameCase{"attachment_id_longest", "deadbeef", false, true, false, "deadbeef"},
        NameCase{"attachment_id_upper", "DEADBEEF", false, false, false, "DEADBEEF"},
        NameCase{"attachment_id_too_long", "123456789", false, false, true, "123456789"},
        NameCase{"icon_number", "10001", false, true, true, "10001"},
        NameCase{"icon_too_long", "1234567890", false, false, false, "1234567890"},
        NameCase{"climbing", "../../x", false, false, false, "x"},
        NameCase{"nested_name", "dir/file.pdf", false, false, false, "file.pdf"},
        NameCase{"parent_only", "..", false, false, false, "Attachment"},
        NameCase{"folder_only", "a/b/", false, false, false, "Attachment"},
        NameCase{"empty", "", false, false, false, "Attachment"},
        NameCase{"with_nul", QString::fromUtf8("a\0b", 3), false, false, false, "Attachment"}),
    [](const ::testing::TestParamInfo<NameCase>& testCase) { return std::string(testCase.param.name); });

TEST(SQRFRowObject, TakesOnlyAJsonObject)
{
    EXPECT_EQ(rowObject(R"({"cid": "x"})"), (QVariantMap{{"cid", "x"}}));
    for (const QByteArray& text : {QByteArray("[1, 2]"), QByteArray("\"bare\""), QByteArray("7"), QByteArray("{"),
             QByteArray(""), QByteArray("{\"a\": 1} trailing")})
        EXPECT_FALSE(rowObject(text).has_value()) << text.constData();
}

TEST(SQRFRecordRow, IsRefusedForAnyBadUIDAndKeepsOnlyCheckedValues)
{
    const QVariantMap row{{"rid", "00000000000000AA"}, {"cid", "00000000000000BB"}, {"tid", "00000000000000CC"},
        {"f1", "x"}, {"f2", 5}, {"fav", 1.0}, {"isCustom", "1"}, {"hasAttach", "yes"},
        {"customType", QVariantMap{{"iid", 10005.0}, {"m", 3.0}, {"l2", "Two"}}},
        {"attach", QVariantMap{{"aid", "1f"}, {"n", "a.pdf"}, {"k", "key"}}}, {"ts", "17"}, {"extra", "dropped"}};
    const std::optional<QVariantMap> checked = checkedRecordRow(row);
    ASSERT_TRUE(checked.has_value());
    EXPECT_EQ(checked->value("f1").toString(), QStringLiteral("x"));
    EXPECT_FALSE(checked->contains("f2"));
    EXPECT_EQ(checked->value("fav").toInt(), 1);
    EXPECT_EQ(checked->value("isCustom").toInt(), 1);
    EXPECT_FALSE(checked->contains("hasAttach"));
    EXPECT_EQ(checked->value("customType").toMap().value("iid").toLongLong(), 10005);
    EXPECT_EQ(checked->value("customType").toMap().value("l1").toString(), QString());
    EXPECT_EQ(checked->value("attach").toMap().value("aid").toString(), QStringLiteral("1f"));
    EXPECT_EQ(checked->value("ts").toLongLong(), 17);
    EXPECT_FALSE(checked->contains("extra"));

    for (const char* key : {"rid", "cid", "tid"}) {
        QVariantMap bad = row;
        bad.insert(key, "not a uid");
        EXPECT_FALSE(checkedRecordRow(bad).has_value()) << key;
        bad.remove(key);
        EXPECT_FALSE(checkedRecordRow(bad).has_value()) << key;
    }
    QVariantMap keyless = row;
    keyless.insert("attach", QVariantMap{{"aid", "1f"}, {"n", "a.pdf"}, {"k", ""}});
    EXPECT_FALSE(checkedRecordRow(keyless)->contains("attach"));
}

} // namespace
