#include "exchange/IndentedJsonWriter.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <variant>
#include <vector>

namespace {

// An object described once and made both ways: as a QJsonObject and through the writer.
struct JsonMember {
    QString key;
    std::variant<QString, double, std::vector<JsonMember>> value;
};
using JsonMembers = std::vector<JsonMember>;

QJsonObject jsonObjectOf(const JsonMembers& members)
{
    QJsonObject object;
    for (const JsonMember& member : members) {
        if (const auto* text = std::get_if<QString>(&member.value))
            object.insert(member.key, *text);
        else if (const auto* number = std::get_if<double>(&member.value))
            object.insert(member.key, *number);
        else
            object.insert(member.key, jsonObjectOf(std::get<JsonMembers>(member.value)));
    }
    return object;
}

// The members in QJsonObject's key order, as the writer takes them.
void writeMembers(IndentedJsonWriter& writer, JsonMembers members)
{
    std::sort(members.begin(), members.end(), [](const JsonMember& a, const JsonMember& b) { return a.key < b.key; });
    for (const JsonMember& member : members) {
        if (const auto* text = std::get_if<QString>(&member.value)) {
            writer.string(member.key, *text);
        } else if (const auto* number = std::get_if<double>(&member.value)) {
            writer.number(member.key, *number);
        } else {
            writer.beginObject(member.key);
            writeMembers(writer, std::get<JsonMembers>(member.value));
            writer.endObject();
        }
    }
}

QByteArray writtenText(const JsonMembers& members, const QByteArray& before = QByteArray())
{
    QByteArray out = before;
    IndentedJsonWriter writer(out);
    writeMembers(writer, members);
    writer.endObject();
    return out;
}

QByteArray qtText(const JsonMembers& members)
{
    return QJsonDocument(jsonObjectOf(members)).toJson(QJsonDocument::Indented);
}

QString units(std::initializer_list<char16_t> list)
{
    return QString(reinterpret_cast<const QChar*>(std::data(list)), qsizetype(list.size()));
}

QString everyUnitBelow(char16_t limit)
{
    QString text;
    for (char16_t unit = 0; unit < limit; ++unit)
        text.append(QChar(unit));
    return text;
}

struct JsonCase {
    const char* name;
    JsonMembers members;
};

class IndentedJsonWriterTable : public ::testing::TestWithParam<JsonCase> { };

TEST_P(IndentedJsonWriterTable, WritesTheBytesQtWrites)
{
    const QByteArray qt = qtText(GetParam().members);
    EXPECT_EQ(writtenText(GetParam().members), qt);
    // Appended after what the buffer held, which stays.
    EXPECT_EQ(writtenText(GetParam().members, "kept,"), "kept," + qt);
}

const double kLargeWhole = 9007199254740992.0; // 2^53

INSTANTIATE_TEST_SUITE_P(Values, IndentedJsonWriterTable,
    ::testing::Values(JsonCase{"emptyObject", {}},
        JsonCase{"emptyAndNullStrings", {{"a", QString("")}, {"b", QString()}, {"", QString("empty key")}}},
        JsonCase{"everyAsciiCharacter", {{"all", everyUnitBelow(0x80)}}},
        JsonCase{"controlCharactersOneByOne",
            [] {
                JsonMembers members;
                for (char16_t unit = 0; unit < 0x20; ++unit)
                    members.push_back({QStringLiteral("c%1").arg(int(unit), 2, 10, QChar(u'0')), QString(QChar(unit))});
                return members;
            }()},
        JsonCase{"quotesBackslashAndSlash", {{"q", QString("\"x\" \\ / \\\\ \"\"")}}},
        JsonCase{"escapedKeys", {{"a\"b", QString("1")}, {"line\nbreak", QString("2")}, {"tab\t", QString("3")}}},
        JsonCase{"nonAscii",
            {{"two", QStringLiteral("é ß Ærø \u0080 \u07ff")},
                {"three", QStringLiteral("€ ✓ \u0800 \ufffd \ufffe \uffff")},
                {"four", QStringLiteral("𝄞 😀 \U0010ffff")}, {"keyé", QStringLiteral("Crème brûlée – Ærø ✓")}}},
        JsonCase{"loneSurrogates",
            {{"highAtEnd", units({u'a', 0xd83d})}, {"highThenAscii", units({0xd83d, u'x'})},
                {"lowAlone", units({0xde00})}, {"reversedPair", units({0xde00, 0xd83d})},
                {"highHighLow", units({0xd83d, 0xd83d, 0xde00})}, {"onlyHigh", units({0xdbff})}}},
        JsonCase{"numbers",
            {{"zero", 0.0}, {"one", 1.0}, {"minusOne", -1.0}, {"icon", 10005.0}, {"negativeZero", -0.0},
                {"intMax", double(std::numeric_limits<int>::max())},
                {"intMin", double(std::numeric_limits<int>::min())}, {"large", kLargeWhole - 1}, {"limit", kLargeWhole},
                {"minusLimit", -kLargeWhole}, {"beyond", kLargeWhole + 2},
                {"int64Max", double(std::numeric_limits<qint64>::max())},
                {"int64Min", double(std::numeric_limits<qint64>::min())}, {"huge", 1e300}, {"half", 0.5},
                {"tiny", 1e-7}, {"third", 1.0 / 3}, {"nan", std::nan("")},
                {"infinity", std::numeric_limits<double>::infinity()},
                {"minusInfinity", -std::numeric_limits<double>::infinity()}}},
        JsonCase{"nestedObjects",
            {{"a", QString("1")}, {"empty", JsonMembers{}},
                {"inner",
                    JsonMembers{{"n", QString("name")}, {"deeper", JsonMembers{{"x", 2.0}, {"e", JsonMembers{}}}}}},
                {"z", QString("last")}}},
        JsonCase{"recordRowShape",
            {{"rid", QString("00FF00FF00FF00FF")}, {"cid", QString("0")}, {"tid", QString("0")}, {"f10", QString("")},
                {"fav", 1.0}, {"ts", QString("1700000000")}, {"f1", QString("Title")}, {"f2", QString("pässwörd €")},
                {"notes", QString("a note\nover two lines\twith a tab")}, {"isCustom", QString("1")},
                {"customType", JsonMembers{{"l1", QString("")}, {"l2", QString("PIN")}, {"iid", 10005.0}, {"m", 4.0}}},
                {"hasAttach", QString("1")},
                {"attach", JsonMembers{{"n", QString("note.txt")}, {"k", QString("key")}, {"aid", QString("1a")}}}}}),
    [](const ::testing::TestParamInfo<JsonCase>& testCase) { return std::string(testCase.param.name); });

// Random objects over the units that take each path of the writer: printable ASCII, the escaped characters, two- and
// three-byte UTF-8, surrogate pairs and halves of pairs, with numbers and nested objects among the strings.
class RandomJsonRows {
public:
    explicit RandomJsonRows(unsigned seed)
        : m_random(seed)
    {
    }

    JsonMembers object(int depth)
    {
        JsonMembers members;
        const int count = pick(0, 14);
        for (int each = 0; each < count; ++each) {
            QString key = text(4);
            // QJsonObject keeps one member per key.
            if (std::any_of(members.begin(), members.end(), [&](const JsonMember& m) { return m.key == key; }))
                continue;
            const int kind = pick(0, 9);
            if (kind == 0 && depth < 3)
                members.push_back({key, object(depth + 1)});
            else if (kind == 1)
                members.push_back({key, number()});
            else
                members.push_back({key, text(40)});
        }
        return members;
    }

private:
    int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(m_random); }

    QString text(int longest)
    {
        static const char16_t kSpecial[] = {u'"', u'\\', u'/', u'\b', u'\f', u'\n', u'\r', u'\t', 0x00, 0x1f, 0x7f};
        QString made;
        const int length = pick(0, longest);
        for (int each = 0; each < length; ++each) {
            switch (pick(0, 7)) {
            case 0:
                made.append(QChar(kSpecial[pick(0, int(std::size(kSpecial)) - 1)]));
                break;
            case 1:
                made.append(QChar(char16_t(pick(0x80, 0x7ff))));
                break;
            case 2:
                made.append(QChar(char16_t(pick(0x800, 0xd7ff))));
                break;
            case 3:
                made.append(QChar(char16_t(pick(0xe000, 0xffff))));
                break;
            case 4:
                made.append(QChar(char16_t(pick(0xd800, 0xdbff))));
                made.append(QChar(char16_t(pick(0xdc00, 0xdfff))));
                break;
            case 5:
                made.append(QChar(char16_t(pick(0xd800, 0xdfff))));
                break;
            default:
                made.append(QChar(char16_t(pick(0x20, 0x7e))));
            }
        }
        return made;
    }

    double number()
    {
        switch (pick(0, 3)) {
        case 0:
            return double(pick(-1000000, 1000000));
        case 1:
            return std::uniform_real_distribution<double>(-1e6, 1e6)(m_random);
        case 2:
            return std::ldexp(double(pick(1, 1 << 20)), pick(0, 70)) * (pick(0, 1) ? 1 : -1);
        default:
            return double(pick(0, 1));
        }
    }

    std::mt19937 m_random;
};

TEST(IndentedJsonWriter, WritesTheBytesQtWritesForRandomObjects)
{
    RandomJsonRows rows(20261216);
    for (int row = 0; row < 3000; ++row) {
        const JsonMembers members = rows.object(0);
        const QByteArray qt = qtText(members);
        ASSERT_EQ(writtenText(members), qt) << "row " << row;
    }
}

} // namespace
