#include "platform/PropertyList.h"

#include "support/EncodedDocuments.h"

#include <QDateTime>
#include <QPoint>
#include <QTemporaryDir>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <ostream>
#include <string>

namespace {

QVariant roundTrip(const QVariant& value)
{
    QByteArray xml;
    QString error;
    EXPECT_TRUE(PropertyList::write(value, &xml, &error)) << error.toStdString();
    const QVariant back = PropertyList::read(xml, &error);
    EXPECT_TRUE(back.isValid()) << error.toStdString() << "\n" << xml.toStdString();
    return back;
}

QByteArray allBytes()
{
    QByteArray bytes;
    for (int i = 0; i < 256; ++i)
        bytes.append(static_cast<char>(i));
    return bytes;
}

TEST(PropertyList, EveryValueTypeSurvivesARoundTripNested)
{
    const QDateTime date(QDate(2024, 2, 29), QTime(23, 59, 58), QTimeZone::utc());
    const QVariantMap inner{
        {QStringLiteral("Grüße ñ 日本語 😀"), QStringLiteral("Ünïcödé värde – “quoted” 🔑")},
        {QStringLiteral("markup"), QStringLiteral("<tag attr=\"x\">&amp; ]]> 'q'</tag>")},
        {QStringLiteral("line ends"), QStringLiteral("a\r\nb\rc\nd\te  ")},
        {QStringLiteral("empty text"), QString()},
        {QStringLiteral("empty dict"), QVariantMap()},
        {QStringLiteral("empty array"), QVariantList()},
        {QStringLiteral("empty data"), QByteArray()},
    };
    const QVariantList numbers{
        QVariant(qlonglong(0)),
        QVariant(qlonglong(-1)),
        QVariant(std::numeric_limits<qlonglong>::max()),
        QVariant(std::numeric_limits<qlonglong>::min()),
        QVariant(std::numeric_limits<qulonglong>::max()),
        QVariant(0.1),
        QVariant(-2.5e-300),
        QVariant(1e300),
        QVariant(3.0),
        QVariant(std::numeric_limits<double>::infinity()),
        QVariant(-std::numeric_limits<double>::infinity()),
    };
    const QVariantMap value{
        {QStringLiteral("Users"), QVariantList{inner, QVariantList{inner, numbers}}},
        {QStringLiteral("numbers"), numbers},
        {QStringLiteral("yes"), true},
        {QStringLiteral("no"), false},
        {QStringLiteral("when"), date},
        {QStringLiteral("bytes"), allBytes()},
        {QString(), QStringLiteral("empty key")},
    };
    const QVariant back = roundTrip(value);
    EXPECT_EQ(back, QVariant(value));

    // The types themselves, not just equal values.
    const QVariantMap map = back.toMap();
    EXPECT_EQ(map.value("yes").typeId(), QMetaType::Bool);
    EXPECT_EQ(map.value("when").typeId(), QMetaType::QDateTime);
    EXPECT_EQ(map.value("when").toDateTime().timeSpec(), Qt::UTC);
    EXPECT_EQ(map.value("bytes").typeId(), QMetaType::QByteArray);
    const QVariantList backNumbers = map.value("numbers").toList();
    EXPECT_EQ(backNumbers.at(0).typeId(), QMetaType::LongLong);
    EXPECT_EQ(backNumbers.at(4).typeId(), QMetaType::ULongLong);
    EXPECT_EQ(backNumbers.at(8).typeId(), QMetaType::Double);
}

TEST(PropertyList, WriterAcceptsTheOtherQtFormsOfTheSameValues)
{
    QVariantHash hash;
    hash.insert(QStringLiteral("k"), 7);
    const QVariantList values{QVariant(int(-5)), QVariant(uint(5)), QVariant(1.5f), QVariant(hash),
        QVariant(QStringList{QStringLiteral("a"), QStringLiteral("b")})};
    const QVariantList back = roundTrip(values).toList();
    ASSERT_EQ(back.size(), values.size());
    EXPECT_EQ(back.at(0), QVariant(qlonglong(-5)));
    EXPECT_EQ(back.at(1), QVariant(qlonglong(5)));
    EXPECT_EQ(back.at(2), QVariant(1.5));
    EXPECT_EQ(back.at(3), QVariant(QVariantMap{{QStringLiteral("k"), qlonglong(7)}}));
    EXPECT_EQ(back.at(4), QVariant(QVariantList{QStringLiteral("a"), QStringLiteral("b")}));
}

TEST(PropertyList, NotANumberSurvives)
{
    EXPECT_TRUE(std::isnan(roundTrip(std::numeric_limits<double>::quiet_NaN()).toDouble()));
}

TEST(PropertyList, DatesKeepTheSecondAndAreStoredInUniversalTime)
{
    const QDateTime local(QDate(2023, 7, 1), QTime(12, 30, 15, 789), QTimeZone(3600 * 5));
    const QDateTime back = roundTrip(local).toDateTime();
    EXPECT_EQ(back, local.addMSecs(-789));
    EXPECT_EQ(back.timeSpec(), Qt::UTC);
}

TEST(PropertyList, ReadsTheUsualFileLayout)
{
    const QByteArray xml = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
	<key>CloudSyncUsersList</key>
	<array>
		<dict>
			<key>anna@example.com</key>
			<dict>
				<key>Last Updated Timestamp</key>
				<integer>1700000000</integer>
			</dict>
		</dict>
	</array>
	<!-- a comment -->
	<key>Font Size</key>
	<real>13.5</real>
	<key>Blob</key>
	<data>
	AAEC
	/w==
	</data>
	<key>Created</key>
	<date>2010-01-02T03:04:05Z</date>
	<key>Name</key>
	<string><![CDATA[a < b]]> &amp; c</string>
	<key>Hex</key>
	<integer>0x1F</integer>
	<key>On</key>
	<true/>
</dict>
</plist>
)";
    QString error;
    const QVariantMap map = PropertyList::read(xml, &error).toMap();
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    const QVariantMap entry = map.value("CloudSyncUsersList").toList().value(0).toMap();
    EXPECT_EQ(entry.value("anna@example.com").toMap().value("Last Updated Timestamp"), QVariant(qlonglong(1700000000)));
    EXPECT_EQ(map.value("Font Size"), QVariant(13.5));
    EXPECT_EQ(map.value("Blob").toByteArray(), QByteArray::fromHex("000102ff"));
    EXPECT_EQ(map.value("Created").toDateTime(), QDateTime(QDate(2010, 1, 2), QTime(3, 4, 5), QTimeZone::utc()));
    EXPECT_EQ(map.value("Name").toString(), QStringLiteral("a < b & c"));
    EXPECT_EQ(map.value("Hex"), QVariant(qlonglong(31)));
    EXPECT_EQ(map.value("On"), QVariant(true));
}

TEST(PropertyList, MalformedInputIsAnErrorNotACrash)
{
    const char* const cases[] = {
        "",
        "not xml at all",
        "<plist version=\"1.0\"><dict>",
        "<plist/>",
        "<plist><dict><key>a</key></dict></plist>",
        "<plist><dict><string>a</string><string>b</string></dict></plist>",
        "<plist><dict><key>a</key><key>b</key></dict></plist>",
        "<plist><key>a</key></plist>",
        "<plist><integer>12x</integer></plist>",
        "<plist><integer></integer></plist>",
        "<plist><integer>99999999999999999999999</integer></plist>",
        "<plist><integer>-9223372036854775809</integer></plist>",
        "<plist><integer>--5</integer></plist>",
        "<plist><real>abc</real></plist>",
        "<plist><date>yesterday</date></plist>",
        "<plist><data>!!!!</data></plist>",
        "<plist><data>QUJD</data>x</plist>",
        "<plist><true>x</true></plist>",
        "<plist><string><b/></string></plist>",
        "<plist><unknown/></plist>",
        "<plist><string/><string/></plist>",
        "<plist><dict>text<key>a</key><string/></dict></plist>",
        "<plist><string/></plist><plist/>",
        "<plist><string>&undeclared;</string></plist>",
        "<plist><string>\xff\xfe broken utf-8</string></plist>",
        "<!DOCTYPE plist [<!ENTITY a \"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\">"
        "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
        "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">"
        "<!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\">]>"
        "<plist><string>&d;&d;&d;&d;&d;&d;&d;&d;</string></plist>",
    };
    for (const char* xml : cases) {
        QString error;
        const QVariant value = PropertyList::read(QByteArray(xml), &error);
        EXPECT_FALSE(value.isValid()) << xml;
        EXPECT_FALSE(error.isEmpty()) << xml;
    }
}

QByteArray nestedArrays(int depth)
{
    return "<plist>" + QByteArray("<array>").repeated(depth) + QByteArray("</array>").repeated(depth) + "</plist>";
}

QByteArray utf16String(const QString& text)
{
    return encoded::utf16Document(QStringLiteral("<plist><string>") + text + QStringLiteral("</string></plist>"));
}

QByteArray utf7Document(const QByteArray& body)
{
    return encoded::utf7Document("<plist>" + body + "</plist>");
}

QByteArray oneValue(const QByteArray& element)
{
    return "<plist>" + element + "</plist>";
}

QDateTime utc(int year, int month, int day, int hour, int minute, int second)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second), QTimeZone::utc());
}

// Equal values, where not-a-number equals itself.
bool sameValue(const QVariant& a, const QVariant& b)
{
    if (a.typeId() != b.typeId())
        return false;
    switch (a.typeId()) {
    case QMetaType::Double:
        return (std::isnan(a.toDouble()) && std::isnan(b.toDouble())) || a == b;
    case QMetaType::QVariantList: {
        const QVariantList left = a.toList(), right = b.toList();
        return left.size() == right.size() && std::equal(left.begin(), left.end(), right.begin(), sameValue);
    }
    case QMetaType::QVariantMap: {
        const QVariantMap left = a.toMap(), right = b.toMap();
        return left.keys() == right.keys() && std::equal(left.begin(), left.end(), right.begin(), sameValue);
    }
    default:
        return a == b;
    }
}

struct EdgeDocument {
    const char* name;
    QByteArray xml;
    bool readable;
    QVariant expected = {}; // when given, what a readable document must read as
};

// Documents at the edges of what the reader takes. Whatever it accepts must be written again as it was read:
// one value that cannot be written back would stop every later save of the file that holds it.
const EdgeDocument kEdgeDocuments[] = {
    {"DateOffsetIntoTheYear10000", oneValue("<date>9999-12-31T23:59:59-01:00</date>"), false},
    {"DateOffsetIntoTheYear0", oneValue("<date>0001-01-01T00:30:00+01:00</date>"), false},
    {"LastSecondOfTheYear9999", oneValue("<date>9999-12-31T22:59:59-01:00</date>"), true,
        utc(9999, 12, 31, 23, 59, 59)},
    {"FirstSecondOfTheYear1", oneValue("<date>0001-01-01T00:00:00Z</date>"), true, utc(1, 1, 1, 0, 0, 0)},
    {"DateWithMilliseconds", oneValue("<date>2010-01-02T03:04:05.678Z</date>"), true, utc(2010, 1, 2, 3, 4, 5)},
    {"DateWithAFractionAndAnOffset", oneValue("<date>2010-01-02T03:04:05,999+02:00</date>"), true,
        utc(2010, 1, 2, 1, 4, 5)},
    {"LoneHighSurrogateInAUtf16String", utf16String(QStringLiteral("a") + QChar(0xd800) + QStringLiteral("b")), false},
    {"LoneLowSurrogateInAUtf16Key",
        encoded::utf16Document(
            QStringLiteral("<plist><dict><key>") + QChar(0xdc00) + QStringLiteral("</key><string/></dict></plist>")),
        false},
    {"SurrogatesInTheWrongOrderInUtf16", utf16String(QString(QChar(0xdc00)) + QChar(0xd800)), false},
    {"SurrogatePairInUtf16", utf16String(QStringLiteral("key 🔑")), true, QStringLiteral("key 🔑")},
    {"LoneSurrogateInAUtf7String", utf7Document("<string>+2AA-</string>"), false},
    {"LoneSurrogateInAUtf7Key", utf7Document("<dict><key>+3AA-</key><true/></dict>"), false},
    {"AccentedLetterInUtf7", utf7Document("<string>caf+AOk-</string>"), true, QStringLiteral("café")},
    {"CarriageReturnAsAReference", oneValue("<string>a&#13;b</string>"), true, QStringLiteral("a\rb")},
    {"NotANumber", oneValue("<real>NaN</real>"), true},
    {"NegativeInfinity", oneValue("<real>-inf</real>"), true, -std::numeric_limits<double>::infinity()},
    {"RealTooLargeForADouble", oneValue("<real>1e400</real>"), false},
    {"SmallestSubnormalReal", oneValue("<real>4.9e-324</real>"), true, std::numeric_limits<double>::denorm_min()},
    {"LargestInteger", oneValue("<integer>18446744073709551615</integer>"), true,
        std::numeric_limits<qulonglong>::max()},
    {"SmallestInteger", oneValue("<integer>-0x8000000000000000</integer>"), true,
        std::numeric_limits<qlonglong>::min()},
    {"RepeatedKeyKeepsTheLastValue", oneValue("<dict><key>a</key><true/><key>a</key><false/></dict>"), true,
        QVariantMap{{QStringLiteral("a"), false}}},
    {"DataWithLineBreaks", oneValue("<data>\n\tAAEC\n\t/w==\n</data>"), true, QByteArray::fromHex("000102ff")},
    {"NestingAsDeepAsTheReaderTakes", nestedArrays(PropertyList::Limits{}.maxDepth), true},
};

void PrintTo(const EdgeDocument& document, std::ostream* os)
{
    *os << document.name;
}

class PropertyListEdgeDocument : public testing::TestWithParam<EdgeDocument> { };

TEST_P(PropertyListEdgeDocument, IsRefusedOrWrittenBackAsRead)
{
    const EdgeDocument& document = GetParam();
    QString error;
    const QVariant value = PropertyList::read(document.xml, &error);
    if (!document.readable) {
        EXPECT_FALSE(value.isValid());
        EXPECT_FALSE(error.isEmpty());
        return;
    }
    ASSERT_TRUE(value.isValid()) << error.toStdString();
    if (document.expected.isValid()) {
        EXPECT_TRUE(sameValue(value, document.expected)) << value.toString().toStdString();
    }

    QByteArray written;
    ASSERT_TRUE(PropertyList::write(value, &written, &error)) << error.toStdString();
    const QVariant back = PropertyList::read(written, &error);
    ASSERT_TRUE(back.isValid()) << error.toStdString() << "\n" << written.left(400).toStdString();
    EXPECT_TRUE(sameValue(back, value)) << written.left(400).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Table, PropertyListEdgeDocument, testing::ValuesIn(kEdgeDocuments),
    [](const testing::TestParamInfo<EdgeDocument>& testCase) { return std::string(testCase.param.name); });

// Limits hold for writing too, so that what is written under them reads back under them.
TEST(PropertyList, WriterKeepsToTheReadersLimits)
{
    const auto nested = [](int depth) {
        QVariant value = QVariantList();
        for (int i = 1; i < depth; ++i)
            value = QVariantList{value};
        return value;
    };
    PropertyList::Limits limits;
    limits.maxDepth = 6;
    limits.maxBytes = 400;
    QByteArray out;
    QString error;
    ASSERT_TRUE(PropertyList::write(nested(6), &out, &error, limits)) << error.toStdString();
    EXPECT_TRUE(PropertyList::read(out, &error, limits).isValid()) << error.toStdString();
    EXPECT_FALSE(PropertyList::write(nested(7), &out, &error, limits));
    EXPECT_TRUE(error.contains("deeper")) << error.toStdString();
    EXPECT_FALSE(PropertyList::write(nested(PropertyList::Limits{}.maxDepth + 1), &out, &error));

    ASSERT_TRUE(PropertyList::write(QString(100, QLatin1Char('x')), &out, &error, limits)) << error.toStdString();
    EXPECT_TRUE(PropertyList::read(out, &error, limits).isValid()) << error.toStdString();
    QByteArray untouched("untouched");
    EXPECT_FALSE(PropertyList::write(QString(400, QLatin1Char('x')), &untouched, &error, limits));
    EXPECT_EQ(untouched, QByteArray("untouched"));
    EXPECT_TRUE(error.contains("larger")) << error.toStdString();
}

TEST(PropertyList, NestingIsBounded)
{
    PropertyList::Limits limits;
    limits.maxDepth = 20;
    QString error;
    EXPECT_TRUE(PropertyList::read(nestedArrays(20), &error, limits).isValid()) << error.toStdString();
    EXPECT_FALSE(PropertyList::read(nestedArrays(21), &error, limits).isValid());
    EXPECT_TRUE(error.contains("deeper")) << error.toStdString();
    // Far beyond the default limit: refused without exhausting the stack.
    EXPECT_FALSE(PropertyList::read(nestedArrays(100000), &error).isValid());
}

TEST(PropertyList, SizeIsBoundedBeforeParsing)
{
    PropertyList::Limits limits;
    limits.maxBytes = 64;
    const QByteArray xml = "<plist><string>" + QByteArray(100, 'x') + "</string></plist>";
    QString error;
    EXPECT_FALSE(PropertyList::read(xml, &error, limits).isValid());

    QTemporaryDir dir;
    const QString path = dir.filePath("big.plist");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(xml);
    file.close();
    EXPECT_FALSE(PropertyList::readFile(path, &error, limits).isValid());
    EXPECT_TRUE(error.contains("larger")) << error.toStdString();
    limits.maxBytes = xml.size();
    EXPECT_TRUE(PropertyList::readFile(path, &error, limits).isValid()) << error.toStdString();
}

TEST(PropertyList, ValuesWithoutAPropertyListFormAreRefused)
{
    const QVariant cases[] = {
        QVariant(),
        QVariant(QPoint(1, 2)),
        QVariant(QVariantMap{{"nested", QVariantList{QVariant()}}}),
        QVariant(QStringLiteral("control \x01 character")),
        QVariant(QVariantMap{{QStringLiteral("key \x1f"), 1}}),
        QVariant(QString(QChar(0xd800))),
        QVariant(QDateTime()),
    };
    for (const QVariant& value : cases) {
        QByteArray out("untouched");
        QString error;
        EXPECT_FALSE(PropertyList::write(value, &out, &error)) << value.typeName();
        EXPECT_EQ(out, QByteArray("untouched"));
        EXPECT_FALSE(error.isEmpty());
    }
}

TEST(PropertyList, FilesRoundTripAndMissingFilesAreErrors)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("prefs.plist");
    const QVariantMap value{
        {QStringLiteral("Tessarin First Run"), true}, {QStringLiteral("Name"), QStringLiteral("Zoë")}};
    QString error;
    ASSERT_TRUE(PropertyList::writeFile(path, value, &error)) << error.toStdString();
    EXPECT_EQ(PropertyList::readFile(path, &error), QVariant(value));
    EXPECT_FALSE(PropertyList::readFile(dir.filePath("missing.plist"), &error).isValid());
    EXPECT_FALSE(error.isEmpty());
}

} // namespace
