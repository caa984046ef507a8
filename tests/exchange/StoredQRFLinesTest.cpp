// The qRF export of the facade's list, written from the texts the list keeps, against the export of the same records
// as record objects: the archives hold the same files, byte for byte.

#include "exchange/FacadeExchange.h"

#include "facade/StoredItemKeys.h"
#include "platform/ZipArchive.h"
#include "portable/TessarinDatabaseFormat.h"
#include "support/GuiFixture.h"
#include "support/TempHomeFixture.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace {

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A record of ten fields (the missing ones empty) with its type, category and note, and any further keys.
QVariantMap recordOf(const QStringList& fields, const QString& typeUID, const QString& categoryUID, const QString& note,
    const QVariantMap& extra = {})
{
    QVariantMap record{{kRecordTypeUID, typeUID}, {kRecordCategoryUID, categoryUID}, {kRecordNote, note}};
    for (int i = 0; i < kFieldCount; ++i)
        record.insert(fieldKey(i), i < fields.size() ? fields.at(i) : QString());
    record.insert(extra);
    return record;
}

// Records beside the fixture's six (a favourite, a customised and a local-only one among them): every field used,
// text beyond ASCII, notes over several lines with each kind of line end, long dates in the last field (only there
// is one made an ISO date), values the comma-separated rule quotes, types and categories the database does not
// know, a number where a text belongs, and a key no stored record has (so the list keeps that record as it was
// handed in until the file is read again).
std::vector<QVariantMap> addedRecords()
{
    const QString unknownType = QStringLiteral("00000000000000AB");
    const QString unknownCategory = QStringLiteral("00000000000000CD");
    QStringList allFields;
    for (int i = 1; i <= kFieldCount; ++i)
        allFields << QStringLiteral("value %1 of every field").arg(i);
    return {
        recordOf(allFields, GuiFixture::kWebLoginsUID, GuiFixture::kPersonalUID, QStringLiteral("one line")),
        recordOf({QStringLiteral("Zoë Ångström"), QStringLiteral("пароль-🔑"),
                     QStringLiteral("https://例え.jp/ログイン"), QStringLiteral("naïve café")},
            GuiFixture::kWebLoginsUID, GuiFixture::kPersonalUID,
            QStringLiteral("first line\nsecond line\r\nthird line\rfourth ünïcode line\n"),
            {{kRecordFavourite, 1}, {kRecordFlags, int(kDBAttrFavourite)}}),
        recordOf({QStringLiteral("Long date"), {}, {}, {}, {}, {}, {}, {}, QStringLiteral("March 5, 2024"),
                     QStringLiteral("March 5, 2024")},
            GuiFixture::kInsuranceUID, GuiFixture::kBusinessUID, QString()),
        recordOf({QStringLiteral("Not a date"), {}, {}, {}, {}, {}, {}, {}, {}, QStringLiteral("Smarch 5, 2024")},
            GuiFixture::kInsuranceUID, GuiFixture::kPersonalUID, QStringLiteral("\n")),
        recordOf({QStringLiteral("Long date and a line end"), {}, {}, {}, {}, {}, {}, {}, {},
                     QStringLiteral("April 1, 2023\n")},
            GuiFixture::kInsuranceUID, GuiFixture::kPersonalUID, QString()),
        recordOf({QStringLiteral("Quoted"), QStringLiteral(" leading space"), QStringLiteral("trailing space "),
                     QStringLiteral("a,b"), QStringLiteral("say \"hi\""), QStringLiteral("tab\tinside"), {},
                     QStringLiteral("x"), {}, QStringLiteral("June 31, 2024")},
            GuiFixture::kWebLoginsUID, GuiFixture::kBusinessUID, QStringLiteral("\"quoted, note\"")),
        recordOf({QStringLiteral("Unknown type and category"), QStringLiteral("v")}, unknownType, unknownCategory,
            QStringLiteral("n")),
        recordOf({QStringLiteral("Number inside")}, GuiFixture::kInsuranceUID, GuiFixture::kBusinessUID,
            QStringLiteral("n"), {{fieldKey(4), 12345}}),
        recordOf({QStringLiteral("Own key")}, GuiFixture::kWebLoginsUID, GuiFixture::kPersonalUID, QStringLiteral("n"),
            {{QStringLiteral("KeyOfNoStoredRecord"), QStringLiteral("kept")}}),
    };
}

struct ExportCase {
    const char* name;
    const char* password;
    // The facade started anew first, so every record is read from the file.
    bool readAgain;
    bool withAttachment;
    // The positions exported; every record without any.
    std::optional<std::vector<std::uint32_t>> positions;
};

class StoredQRFLinesTest : public TempHomeFixture, public ::testing::WithParamInterface<ExportCase> {
protected:
    void SetUp() override
    {
        TempHomeFixture::SetUp();
        m_installation = std::make_unique<GuiFixture>(GuiFixture::Options{});
    }
    void TearDown() override
    {
        m_installation.reset();
        TempHomeFixture::TearDown();
    }

    TessarinDataBaseWrapper& facade() { return m_installation->wrapper(); }

    // Every file the archive the export wrote unpacks to, by its path inside, with its bytes.
    std::map<QString, QByteArray> exported(const QString& name, const std::function<int(const QString& path)>& run)
    {
        const QDir folder(homePath(name));
        EXPECT_TRUE(folder.mkpath(QStringLiteral(".")));
        const QString archive = folder.filePath(QStringLiteral("export.zip"));
        EXPECT_EQ(run(archive), FacadeExchange::kSuccess) << name.toStdString();
        const QString into = homePath(QStringLiteral("unpacked/") + name);
        std::map<QString, QByteArray> files;
        EXPECT_EQ(ZipArchive::unzipIntoNewFolder(archive, into), ZipArchive::Result::Ok);
        QDirIterator it(into, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            files[QDir(into).relativeFilePath(path)] = readAll(path);
        }
        return files;
    }

    std::unique_ptr<GuiFixture> m_installation;
};

TEST_P(StoredQRFLinesTest, WritesTheBytesOfTheRecordObjectExport)
{
    const ExportCase& param = GetParam();
    for (const QVariantMap& record : addedRecords())
        ASSERT_EQ(facade().addNewItem(record), FacadeResult::Success)
            << record.value(fieldKey(0)).toString().toStdString();
    if (param.withAttachment) {
        const QString plain = homePath(QStringLiteral("note.txt"));
        QFile file(plain);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write("attached words"), 14);
        file.close();
        ASSERT_TRUE(facade().addAttachment(plain, 7));
    }
    if (param.readAgain)
        (void)m_installation->restart();
    const QVariantList items = facade().mItems();
    ASSERT_EQ(items.size(), 6 + qsizetype(addedRecords().size()));

    TKIndexSet selection;
    QVariantList chosen;
    for (const std::uint32_t position : param.positions.value_or(std::vector<std::uint32_t>{})) {
        selection.addIndex(position);
        chosen << items.at(position);
    }
    const QString password = QString::fromUtf8(param.password);
    FacadeExchange exchange(facade());
    const auto fromList = exported(QStringLiteral("list"), [&](const QString& path) {
        return exchange.exportAsQRFFile(
            param.positions ? &selection : nullptr, !param.positions, path, password, FacadeExchange::kQRFArchive);
    });
    const auto fromObjects = exported(QStringLiteral("objects"), [&](const QString& path) {
        return exchange.exportAsQRFFileForSeletcedRecords(
            param.positions ? chosen : items, false, path, password, FacadeExchange::kQRFArchive);
    });
    ASSERT_FALSE(fromList.empty());
    EXPECT_EQ(fromList.size(), fromObjects.size());
    for (const auto& [path, bytes] : fromObjects) {
        SCOPED_TRACE(path.toStdString());
        ASSERT_TRUE(fromList.count(path));
        EXPECT_EQ(fromList.at(path).toStdString(), bytes.toStdString());
    }
    // The plain text shows what the object export makes of notes and long dates.
    if (password.isEmpty() && !param.positions) {
        const QByteArray text = fromObjects.at(QStringLiteral("export.qrf"));
        EXPECT_TRUE(text.contains("first line\vsecond line\v"));
        EXPECT_TRUE(text.contains("\vfourth \xC3\xBCn\xC3\xAF"
                                  "code line"));
        EXPECT_TRUE(text.contains(",\"March 5, 2024\",2024-03-05 00:00:00 +0000,"));
        EXPECT_TRUE(text.contains(",\"Smarch 5, 2024\","));
    }
}

INSTANTIATE_TEST_SUITE_P(Exports, StoredQRFLinesTest,
    ::testing::Values(ExportCase{"enciphered", "pw", false, false, std::nullopt},
        ExportCase{"plain", "", false, false, std::nullopt},
        ExportCase{"plainReadAgain", "", true, false, std::nullopt},
        ExportCase{"encipheredReadAgainWithAttachment", "pässword", true, true, std::nullopt},
        ExportCase{"plainWithAttachment", "", false, true, std::nullopt},
        ExportCase{"positions", "pw", false, false, std::vector<std::uint32_t>{14, 1, 7, 8, 12, 4}},
        ExportCase{"positionsReadAgain", "", true, true, std::vector<std::uint32_t>{9, 10, 11, 7, 13}}),
    [](const ::testing::TestParamInfo<ExportCase>& testCase) { return std::string(testCase.param.name); });

} // namespace
