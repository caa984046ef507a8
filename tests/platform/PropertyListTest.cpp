#include "platform/PropertyList.h"

#include <QDateTime>
#include <QPoint>
#include <QTemporaryDir>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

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
