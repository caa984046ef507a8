#include "GoldenBodies.h"

#include "cloud/CloudJson.h"
#include "cloud/CredentialCipher.h"
#include "cloud/TSNServerCommunicator.h"
#include "portable/Blowfish.h"
#include "support/StandInHttpsServer.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <limits>

namespace {

TEST(CloudJsonTest, BodiesAreWrittenByteForByte)
{
    for (const GoldenBody& golden : goldenBodies()) {
        SCOPED_TRACE(golden.name);
        EXPECT_EQ(CloudJson::write(golden.value), golden.text);
        // The service reads standard JSON: every golden text reads back as the value written.
        EXPECT_TRUE(CloudJson::read(golden.text).isValid());
    }
}

// An upload body built as JSON is written as it is: the same bytes as its variant map gives, for every kind of value
// a parsed body holds.
TEST(CloudJsonTest, AParsedBodyIsWrittenAsItsVariantMapIs)
{
    std::vector<QJsonObject> bodies;
    for (const GoldenBody& golden : goldenBodies()) {
        if (golden.value.typeId() == QMetaType::QVariantMap)
            bodies.push_back(QJsonObject::fromVariantMap(golden.value.toMap()));
    }
    ASSERT_FALSE(bodies.empty());
    const QString escapes = QStringLiteral("\"q\\ \b\t\n\f\r \x01\x1f \u00e9\u20ac\U0001F600 /");
    bodies.push_back(
        QJsonObject{{"records",
                        QJsonObject{{"data",
                                        QJsonArray{QJsonArray{escapes, QString(), 0, -12, 4294967296.0, 6.5, 1e300,
                                            true, false, QJsonValue::Null}}},
                            {"def", QJsonArray{"a", "b"}}, {"empty", QJsonObject()}, {"none", QJsonArray()}}},
            {"z", escapes}, {"\u00e9", 1}, {"A", QJsonArray{QJsonObject{{"k", QJsonArray{QJsonArray{}}}}}}});
    for (const QJsonObject& body : bodies) {
        SCOPED_TRACE(QJsonDocument(body).toJson(QJsonDocument::Compact).toStdString());
        EXPECT_EQ(CloudJson::write(body), CloudJson::write(body.toVariantMap()));
    }
}

// Large bodies are written piece by piece: each text, and each array of texts, as the writer writes the whole value.
TEST(CloudJsonTest, TextsAppendedPieceByPieceAreWrittenAsWholeValuesAre)
{
    const struct {
        QString text;
        QByteArray written;
    } cases[] = {{QString(), R"("")"}, {QStringLiteral("QmFuayBwb3J0YWw="), R"("QmFuayBwb3J0YWw=")"},
        {QStringLiteral("plain ~ text \x7f"), "\"plain ~ text \x7f\""},
        {QStringLiteral("ends in a quote\""), R"("ends in a quote\"")"}, {QStringLiteral("\\ first"), R"("\\ first")"},
        {QStringLiteral("tab\tin the middle"), R"("tab\tin the middle")"},
        {QStringLiteral("\x01\x1f"), R"("\u0001\u001f")"}, {QStringLiteral("caf\u00e9"), "\"caf\xc3\xa9\""},
        {QStringLiteral("\u20ac and \U0001F600"), "\"\xe2\x82\xac and \xf0\x9f\x98\x80\""}};
    QStringList all;
    QByteArray allWritten = "[";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.written.toStdString());
        QByteArray out = "prefix";
        CloudJson::appendText(c.text, out);
        EXPECT_EQ(out, "prefix" + c.written);
        EXPECT_EQ(CloudJson::write(QVariant(c.text)), c.written);
        allWritten += (all.isEmpty() ? "" : ",") + c.written;
        all.append(c.text);
    }
    QByteArray out;
    CloudJson::appendTexts(all, out);
    EXPECT_EQ(out, allWritten + ']');
    out.clear();
    CloudJson::appendTexts({}, out);
    EXPECT_EQ(out, "[]");
}

struct AuthCase {
    const char* answer;
    int auth;
};

TEST(CloudJsonTest, AuthIsTheValueReadAsAnInteger)
{
    const AuthCase cases[] = {
        {R"({"auth":1})", 1},
        {R"({"auth":6})", 6},
        {R"({"auth":"6"})", 6},
        {R"({"auth":8})", 8},
        {R"({})", 0},
        {R"({"auth":"7x"})", 7},
        {R"({"auth":"x7"})", 0},
        {R"({"auth":" 10"})", 10},
        {R"({"auth":6.9})", 6},
        {R"({"auth":true})", 1},
        {R"({"auth":null})", 0},
        {R"({"auth":[6]})", 0},
        {R"({"auth":"99999999999"})", std::numeric_limits<int>::max()},
        {R"([{"auth":6}])", 0},
        {"not json", 0},
    };
    for (const AuthCase& row : cases) {
        SCOPED_TRACE(row.answer);
        EXPECT_EQ(CloudJson::authCode(CloudJson::read(row.answer)), row.auth);
    }
    EXPECT_FALSE(CloudJson::read("not json").isValid());
    EXPECT_FALSE(CloudJson::read("").isValid());
}

// An answer's codes and times are read from its head, its rows from the parsed object: both must read as the whole
// converted answer does.
TEST(CloudJsonTest, AnAnswersHeadAndObjectReadAsTheWholeAnswer)
{
    const char* const everyKind = R"({"auth":"6","timeStamp":1700000000,"none":null,"yes":true,"half":6.5,)"
                                  R"("big":99999999999,"text":"x","records":{"data":[[1,"a",null]]},"list":[1],)"
                                  R"("empty":{}})";
    const char* const answers[] = {
        everyKind,
        R"([{"auth":6}])",
        R"({})",
        "not json",
        "",
    };
    for (const char* text : answers) {
        SCOPED_TRACE(text);
        TSNServerCommunicator answer;
        answer.storeAnswer(QByteArray(text));
        const QVariant head = answer.answerHead();
        const QVariant whole = answer.result();
        ASSERT_EQ(head.typeId(), whole.typeId());
        EXPECT_EQ(answer.answerObject(), QJsonObject::fromVariantMap(whole.toMap()));
        if (whole.typeId() != QMetaType::QVariantMap) {
            EXPECT_EQ(head, whole);
            continue;
        }
        const QVariantMap headMembers = head.toMap();
        const QVariantMap members = whole.toMap();
        ASSERT_EQ(headMembers.keys(), members.keys());
        for (auto it = members.cbegin(); it != members.cend(); ++it) {
            SCOPED_TRACE(it.key().toStdString());
            const QVariant member = headMembers.value(it.key());
            ASSERT_EQ(member.typeId(), it.value().typeId());
            const bool nested = member.typeId() == QMetaType::QVariantMap || member.typeId() == QMetaType::QVariantList;
            if (nested)
                EXPECT_TRUE(member.toList().isEmpty() && member.toMap().isEmpty());
            else
                EXPECT_EQ(member, it.value());
            EXPECT_EQ(CloudJson::integerValue(head, it.key()), CloudJson::integerValue(whole, it.key()));
        }
    }
}

// The field an independent Blowfish gives for the bytes: zero-filled to the next multiple of 8, at least one zero.
QString independentField(QByteArray bytes)
{
    const QByteArray key = StandInHttpsServer::kCredentialKey.toLatin1();
    BLOWFISH_CTX schedule;
    Blowfish_Init(&schedule, reinterpret_cast<const std::uint8_t*>(key.constData()), std::size_t(key.size()));
    bytes.append(QByteArray(8 - bytes.size() % 8, '\0'));
    auto* data = reinterpret_cast<std::uint8_t*>(bytes.data());
    BlowfishEncryptToBuffer(&schedule, data, data, std::uint16_t(bytes.size()));
    Blowfish_Clear(&schedule);
    return QString::fromLatin1(bytes.toBase64());
}

// The stand-in's reading of a field (Base64, Blowfish, UTF-8 up to the first zero), independent of the client.
QString standInReading(const QString& field)
{
    StandInHttpsServer::Request request;
    request.json = QVariantMap{{QStringLiteral("f"), field}};
    return request.credential(QStringLiteral("f"));
}

class CredentialCipherTest : public ::testing::Test {
protected:
    CredentialCipher cipher = *CredentialCipher::withKey(StandInHttpsServer::kCredentialKey);
};

TEST_F(CredentialCipherTest, FieldsAreWholeBlocksWithAtLeastOneZeroByte)
{
    EXPECT_EQ(cipher.encipher(QString()), QString());
    EXPECT_EQ(cipher.decipher(QString()), QString());
    const std::pair<QString, int> lengths[] = {{"1234567", 8}, {"12345678", 16}, {"123456789", 16}};
    for (const auto& [text, blocks] : lengths) {
        const QString field = cipher.encipher(text);
        EXPECT_FALSE(field.contains(QLatin1Char('\n')));
        EXPECT_EQ(QByteArray::fromBase64(field.toLatin1()).size(), blocks) << text.toStdString();
        EXPECT_EQ(field, independentField(text.toUtf8()));
        EXPECT_EQ(standInReading(field), text);
        EXPECT_EQ(cipher.decipher(field), text);
    }
}

TEST_F(CredentialCipherTest, NonAsciiTextInBothEncodings)
{
    const QString cafe = QStringLiteral(u"café");
    EXPECT_EQ(cipher.encipher(cafe), independentField("caf\xc3\xa9"));
    EXPECT_EQ(cipher.encipher(cafe, CredentialCipher::Encoding::DefaultCString), independentField("caf\x8e"));
    EXPECT_EQ(cipher.decipher(cipher.encipher(cafe)), cafe);
    EXPECT_EQ(cipher.decipher(cipher.encipher(cafe, CredentialCipher::Encoding::DefaultCString)), cafe);
    // Text the C-string encoding cannot hold goes as UTF-8.
    const QString japanese = QStringLiteral(u"日本");
    EXPECT_EQ(
        cipher.encipher(japanese, CredentialCipher::Encoding::DefaultCString), independentField(japanese.toUtf8()));
    EXPECT_EQ(CredentialCipher::plainField(cafe), QStringLiteral("Y2Fmw6k="));
}

TEST_F(CredentialCipherTest, DecipheringEndsAtTheFirstZeroAndReadsBase64Leniently)
{
    EXPECT_EQ(cipher.decipher(independentField(QByteArray("ab\0cd", 5))), QStringLiteral("ab"));
    const QString field = cipher.encipher(QStringLiteral("a longer secret text"));
    QString broken;
    for (qsizetype i = 0; i < field.size(); i += 4)
        broken += field.mid(i, 4) + QStringLiteral("\r\n");
    EXPECT_EQ(cipher.decipher(broken), QStringLiteral("a longer secret text"));
    QString junk = field;
    junk.insert(5, QStringLiteral("*#"));
    EXPECT_EQ(cipher.decipher(junk), QStringLiteral("a longer secret text"));
    // A tail shorter than a block is not part of the text; non-ASCII in the field gives nothing.
    EXPECT_EQ(cipher.decipher(field.left(field.size() - 4)).size(), 16);
    EXPECT_EQ(cipher.decipher(field + QStringLiteral(u"é")), QString());
}

TEST(CredentialKeyTest, OnlySixteenPrintableAsciiCharactersMakeACipher)
{
    EXPECT_TRUE(CredentialCipher::withKey(QStringLiteral("0123456789abcde ")).has_value());
    EXPECT_TRUE(CredentialCipher::withKey(QStringLiteral("~!@#$%^&*()_+{}|")).has_value());
    const QString refused[] = {QString(), QStringLiteral("0123456789abcde"), QStringLiteral("0123456789abcdef0"),
        QStringLiteral("0123456789abcde\t"), QStringLiteral(u"0123456789abcdeé"),
        QStringLiteral("0123456789abcde\x7f")};
    for (const QString& key : refused)
        EXPECT_FALSE(CredentialCipher::withKey(key).has_value()) << key.toStdString();
}

} // namespace
