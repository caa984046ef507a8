// The facade's import, export, backup and restore operations over whole installations on a temporary home.

#include "exchange/FacadeExchange.h"

#include "exchange/ExchangeCodes.h"
#include "facade/ExchangeHooks.h"
#include "facade/StoredItemKeys.h"
#include "model/BlowfishWrapper.h"
#include "platform/ZipArchive.h"
#include "portable/CTessarinDatabase.h"
#include "portable/DatabaseFile.h"
#include "portable/ItemUID.h"
#include "support/AttachedContent.h"
#include "support/GuiFixture.h"
#include "support/TempHomeFixture.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <cerrno>
#include <functional>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <tuple>
#include <vector>

namespace {

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeAll(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// "<title> / <type name> / <category name>" of every record of the list, sorted.
QStringList recordsWithTypeAndCategory(TessarinDataBaseWrapper& facade)
{
    QStringList all;
    for (const QVariant& item : facade.mItems()) {
        const QVariantMap record = item.toMap();
        const QString type = facade.getFullTypeForUID(record.value(kRecordTypeUID).toString())
                                 .value_or(QVariantMap{})
                                 .value(kItemName)
                                 .toString();
        const QString category = facade.getFullCategoryForUID(record.value(kRecordCategoryUID).toString())
                                     .value_or(QVariantMap{})
                                     .value(kItemName)
                                     .toString();
        all.append(
            record.value(fieldKey(0)).toString() + QStringLiteral(" / ") + type + QStringLiteral(" / ") + category);
    }
    all.sort();
    return all;
}

// The hidden entries a backup or restore builds its replacements in; none may stay behind.
QStringList stagedEntries(const QString& folder)
{
    return QDir(folder)
        .entryList(QDir::Hidden | QDir::AllEntries | QDir::NoDotAndDotDot)
        .filter(QRegularExpression(QStringLiteral("^\\.")));
}

// "Field 1" of every record of the list, sorted.
QStringList titles(TessarinDataBaseWrapper& facade)
{
    QStringList all;
    for (const QVariant& record : facade.mItems())
        all.append(record.toMap().value(fieldKey(0)).toString());
    all.sort();
    return all;
}

class FacadeExchangeTest : public TempHomeFixture {
protected:
    void SetUp() override
    {
        TempHomeFixture::SetUp();
        start(GuiFixture::Options{});
    }
    void TearDown() override
    {
        FacadeExchange::setStepFaultForTesting({});
        DBFileSetFaultHookForTesting({});
        m_installation.reset();
        TempHomeFixture::TearDown();
    }

    // Replaces the installation by a new one (its database folder removed first); files elsewhere stay.
    void start(const GuiFixture::Options& options)
    {
        if (m_installation) {
            const QString folder = QFileInfo(databasePath()).absolutePath();
            m_installation.reset();
            ASSERT_TRUE(QDir(folder).removeRecursively());
        }
        m_installation = std::make_unique<GuiFixture>(options);
    }
    void startEmpty(const QString& password = QString())
    {
        start(GuiFixture::Options{.masterPassword = {}, .installationOnly = true});
        if (!password.isEmpty()) {
            ASSERT_EQ(facade().storePassword(password), FacadeResult::Success);
        }
    }

    TessarinDataBaseWrapper& facade() { return m_installation->wrapper(); }
    FacadeExchange exchange() { return FacadeExchange(facade()); }
    QString databasePath()
    {
        FacadeResult code = FacadeResult::Success;
        return facade().databaseFilePathForUser(facade().getCurrentUser(), &code);
    }
    // Records in the file object, which the lists must mirror.
    int storedRecordCount()
    {
        return facade()
            .withOpenDatabase([](CTessarinDatabase& database) {
                int count = 0;
                DBRecord* record = nullptr;
                for (std::uint16_t cursor = 0;
                     database.GetNextRecordInTypeAndCategory(&cursor, kAllCategories, kAllCategories, &record);
                     ++cursor) {
                    ++count;
                }
                return count;
            })
            .value_or(-1);
    }
    // A backup of the current installation's records at home/<name>/<name>.qrf with "Files" beside it.
    QString backupFile(const QString& name)
    {
        const QString path = homePath(name + QStringLiteral("/") + name + QStringLiteral(".qrf"));
        QDir().mkpath(QFileInfo(path).absolutePath());
        EXPECT_TRUE(exchange().doBackupTotmpDir(path));
        return path;
    }

    std::unique_ptr<GuiFixture> m_installation;
};

TKIndexSet positions(std::initializer_list<std::uint32_t> list)
{
    TKIndexSet set;
    for (const std::uint32_t position : list)
        set.addIndex(position);
    return set;
}

// --- The pasteboard ---

TEST_F(FacadeExchangeTest, CopiedRecordsPasteUnderTheirTypesAndCategoriesWithAccentsKept)
{
    QString text;
    ASSERT_EQ(exchange().exportQRFRecords(positions({0, 1, 2}), &text, FacadeExchange::kPasteboardText),
        FacadeExchange::kSuccess);
    ASSERT_TRUE(text.startsWith(QStringLiteral("Tessarin qRF File -v3.0")));
    const QString firstTitle = facade().mItems().first().toMap().value(fieldKey(0)).toString();
    ASSERT_TRUE(text.contains(firstTitle));
    text.replace(firstTitle, QStringLiteral("Crème brûlée à Zürich"));
    // What the paste must give: the three records under the names of their types and categories.
    QStringList expected = recordsWithTypeAndCategory(facade());
    {
        QStringList firstThree;
        for (const QVariant& item : facade().mItems().mid(0, 3))
            firstThree.append(item.toMap().value(fieldKey(0)).toString());
        expected.erase(
            std::remove_if(expected.begin(), expected.end(),
                [&](const QString& line) { return !firstThree.contains(line.section(QStringLiteral(" / "), 0, 0)); }),
            expected.end());
        for (QString& line : expected)
            line.replace(firstTitle, QStringLiteral("Crème brûlée à Zürich"));
        expected.sort();
    }
    ASSERT_EQ(expected.size(), 3);

    startEmpty();
    ASSERT_EQ(exchange().importQRFRecordsFromClipBoarrd(text), FacadeExchange::kSuccess);
    EXPECT_EQ(recordsWithTypeAndCategory(facade()), expected);
    EXPECT_EQ(storedRecordCount(), 3);
}

// Values that begin or end with white space come back whole through every writer of plain values and its reader.
struct PlainRoundTrip {
    const char* name;
    // Writes the records of the facade; answers the file or text its reader takes, empty on failure.
    QString (*write)(FacadeExchange& exchange, TessarinDataBaseWrapper& facade, const QString& folder);
    int (*read)(FacadeExchange& exchange, const QString& written);
};

class PlainRoundTripTest : public FacadeExchangeTest, public ::testing::WithParamInterface<PlainRoundTrip> { };

// The first qRF file below the folder.
QString firstQRFFileIn(const QString& folder)
{
    QDirIterator it(folder, {QStringLiteral("*.qrf")}, QDir::Files, QDirIterator::Subdirectories);
    return it.hasNext() ? it.next() : QString();
}

TEST_P(PlainRoundTripTest, KeepsWhiteSpaceAroundValues)
{
    startEmpty();
    const QStringList values{QStringLiteral(" pass word"), QStringLiteral("x "), QStringLiteral("\tx"),
        QStringLiteral("  both  "), QStringLiteral("in side")};
    QVariantMap record{{kRecordTypeUID, kUnfiledUIDText}, {kRecordCategoryUID, kUnfiledUIDText},
        {fieldKey(0), QStringLiteral("Spaced")}, {kRecordNote, QStringLiteral(" note ")}};
    for (int i = 0; i < values.size(); ++i)
        record.insert(fieldKey(i + 1), values.at(i));
    ASSERT_EQ(facade().addNewItem(record), FacadeResult::Success);

    FacadeExchange exporter = exchange();
    const QString written = GetParam().write(exporter, facade(), homePath(QStringLiteral("written")));
    ASSERT_FALSE(written.isEmpty());
    startEmpty();
    FacadeExchange importer = exchange();
    ASSERT_EQ(GetParam().read(importer, written), FacadeExchange::kSuccess);
    ASSERT_EQ(facade().mItems().size(), 1);
    const QVariantMap read = facade().mItems().first().toMap();
    for (int i = 0; i < values.size(); ++i)
        EXPECT_EQ(read.value(fieldKey(i + 1)).toString(), values.at(i)) << "Field " << i + 2;
    EXPECT_EQ(read.value(kRecordNote).toString(), QStringLiteral(" note "));
}

INSTANTIATE_TEST_SUITE_P(Writers, PlainRoundTripTest,
    ::testing::Values(PlainRoundTrip{"pasteboardText",
                          [](FacadeExchange& exchange, TessarinDataBaseWrapper&, const QString&) {
                              QString text;
                              return exchange.exportQRFRecords(positions({0}), &text, FacadeExchange::kPasteboardText)
                                      == FacadeExchange::kSuccess
                                  ? text
                                  : QString();
                          },
                          [](FacadeExchange& exchange, const QString& text) {
                              return exchange.importQRFRecordsFromClipBoarrd(text);
                          }},
        PlainRoundTrip{"csvFile",
            [](FacadeExchange& exchange, TessarinDataBaseWrapper&, const QString& folder) {
                QDir().mkpath(folder);
                const QString path = folder + QStringLiteral("/records.csv");
                return exchange.exportAsCSVFile(nullptr, true, path) == FacadeExchange::kSuccess ? path : QString();
            },
            [](FacadeExchange& exchange, const QString& path) { return exchange.importCSVFile(path, nullptr); }},
        PlainRoundTrip{"qrfFileWithoutPassword",
            [](FacadeExchange& exchange, TessarinDataBaseWrapper&, const QString& folder) {
                QDir().mkpath(folder);
                const QString archive = folder + QStringLiteral("/records.qrf");
                if (exchange.exportAsQRFFile(nullptr, true, archive, QString(), 0) != FacadeExchange::kSuccess)
                    return QString();
                const QString unpacked = folder + QStringLiteral("/unpacked");
                return ZipArchive::unzipIntoNewFolder(archive, unpacked) == ZipArchive::Result::Ok
                    ? firstQRFFileIn(unpacked)
                    : QString();
            },
            [](FacadeExchange& exchange, const QString& path) { return exchange.importQRFFile(path, QString()); }},
        PlainRoundTrip{"backupOfADatabaseWithoutPassword",
            [](FacadeExchange& exchange, TessarinDataBaseWrapper&, const QString& folder) {
                QDir().mkpath(folder);
                const QString path = folder + QStringLiteral("/backup.qrf");
                return exchange.doBackupTotmpDir(path) ? path : QString();
            },
            [](FacadeExchange& exchange, const QString& path) { return exchange.importQRFFile(path, QString()); }}),
    [](const ::testing::TestParamInfo<PlainRoundTrip>& testCase) { return std::string(testCase.param.name); });

TEST_F(FacadeExchangeTest, PastedVersion4TextImportsNothing)
{
    QString text;
    ASSERT_EQ(exchange().exportQRFRecords(positions({0, 1}), &text, 0), FacadeExchange::kSuccess);
    ASSERT_TRUE(text.startsWith(QStringLiteral("Tessarin qRF File -v4.0")));
    const qsizetype before = facade().mItems().size();
    EXPECT_EQ(exchange().importQRFRecordsFromClipBoarrd(text), FacadeExchange::kFailed);
    EXPECT_EQ(facade().mItems().size(), before);
    EXPECT_EQ(storedRecordCount(), before);
}

// --- Password tests ---

TEST_F(FacadeExchangeTest, PasswordProtectionOfEachKindOfFile)
{
    const QString csv = homePath(QStringLiteral("records.csv"));
    ASSERT_EQ(exchange().exportAsCSVFile(nullptr, true, csv), FacadeExchange::kSuccess);
    const QString plain = backupFile(QStringLiteral("plain"));
    start(GuiFixture::Options{.masterPassword = QStringLiteral("secret")});
    const QString enciphered = backupFile(QStringLiteral("enciphered"));

    struct Case {
        QString path;
        bool isProtected;
        int error;
    };
    for (const Case& testCase : {Case{csv, true, 0}, Case{enciphered, true, 0}, Case{plain, false, 0},
             Case{homePath(QStringLiteral("missing.qrf")), false, FacadeExchange::kFailed}}) {
        int error = -1;
        EXPECT_EQ(exchange().isQRFFilePAssProtected(testCase.path, &error), testCase.isProtected)
            << testCase.path.toStdString();
        EXPECT_EQ(error, testCase.error) << testCase.path.toStdString();
    }

    int error = 7;
    EXPECT_TRUE(exchange().isProperPassword(QStringLiteral("anything"), homePath(QStringLiteral("a.sqrf")), &error));
    EXPECT_EQ(error, 7);
    EXPECT_TRUE(exchange().isProperPassword(QStringLiteral("secret"), enciphered, &error));
    EXPECT_EQ(error, 0);
    EXPECT_FALSE(exchange().isProperPassword(QStringLiteral("wrong"), enciphered, &error));
    EXPECT_EQ(error, 0);
    EXPECT_FALSE(exchange().isProperPassword(QStringLiteral("x"), homePath(QStringLiteral("none.qrf")), &error));
    EXPECT_EQ(error, FacadeExchange::kFailed);
}

// --- Imports ---

// A spreadsheet's "CSV UTF-8" begins with a byte-order mark: the file reads as it would without it, and its records
// go under the types and categories they name. Without the header line it is refused, as it would be without the
// mark: nothing tells its columns from another program's.
TEST_F(FacadeExchangeTest, ACommaSeparatedFileBeginningWithAByteOrderMarkReadsAsWithoutIt)
{
    const QByteArray line("\"Web Logins\",\"Marked bank\",me,secret,,,,,,,,note,Business\r");
    for (const QByteArray& body : {line, QByteArray("Tessarin Export File\r") + line}) {
        SCOPED_TRACE(body.toStdString());
        start(GuiFixture::Options{});
        const auto namesOf = [](const QVariantList& list) {
            QStringList names;
            for (const QVariant& entry : list)
                names.append(entry.toMap().value(kItemName).toString());
            return names;
        };
        const QStringList types = namesOf(facade().types());
        const QStringList categories = namesOf(facade().categories());
        const QString path = homePath(QStringLiteral("marked.csv"));
        ASSERT_TRUE(writeAll(path, QByteArray("\xEF\xBB\xBF") + body));
        const bool withHeader = body != line;

        ASSERT_EQ(exchange().importCSVFile(path, nullptr),
            withHeader ? FacadeExchange::kSuccess : FacadeExchange::kNotOwnLayout);

        EXPECT_EQ(namesOf(facade().types()), types);
        EXPECT_EQ(namesOf(facade().categories()), categories);
        EXPECT_EQ(recordsWithTypeAndCategory(facade()).contains(QStringLiteral("Marked bank / Web Logins / Business")),
            withHeader);
    }
}

TEST_F(FacadeExchangeTest, ImportedFileIsReloadedSavedAndNamed)
{
    const QStringList expected = titles(facade());
    const QString file = backupFile(QStringLiteral("all"));
    startEmpty();
    QStringList names{QStringLiteral("kept")};
    ASSERT_EQ(exchange().importQRFFile(file, QString(), &names), FacadeExchange::kSuccess);
    EXPECT_EQ(titles(facade()), expected);
    // The names are the records' first fields, after what the list held.
    ASSERT_EQ(names.size(), expected.size() + 1);
    EXPECT_EQ(names.first(), QStringLiteral("kept"));
    QStringList added = names.mid(1);
    added.sort();
    EXPECT_EQ(added, expected);
    // Imported records come without numbers; each gets its own when the lists are read.
    QSet<unsigned> numbers;
    for (const QVariant& record : facade().mItems())
        numbers.insert(record.toMap().value(kRecordUniqueID).toUInt());
    EXPECT_EQ(numbers.size(), expected.size());
    EXPECT_FALSE(numbers.contains(0U));
    // Saved: a new start finds the records.
    EXPECT_EQ(titles(m_installation->restart()), expected);
}

// The comma-separated export imported through both doors that take it.
struct TextImport {
    const char* name;
    int (*import)(FacadeExchange& exchange, const QString& path, QStringList* names);
};

class TextImportTest : public FacadeExchangeTest, public ::testing::WithParamInterface<TextImport> { };

TEST_P(TextImportTest, ImportsTheRecordsNamedAndSavedOrAnswersFailure)
{
    const TextImport& testCase = GetParam();
    const QStringList expected = titles(facade());
    const QString csv = homePath(QStringLiteral("records.csv"));
    ASSERT_EQ(exchange().exportAsCSVFile(nullptr, true, csv), FacadeExchange::kSuccess);
    startEmpty();

    QStringList names;
    FacadeExchange importer = exchange();
    EXPECT_EQ(testCase.import(importer, homePath(QStringLiteral("missing.csv")), &names), FacadeExchange::kFailed);
    EXPECT_TRUE(names.isEmpty());
    EXPECT_TRUE(facade().mItems().isEmpty());

    ASSERT_EQ(testCase.import(importer, csv, &names), FacadeExchange::kSuccess);
    EXPECT_EQ(titles(facade()), expected);
    names.sort();
    EXPECT_EQ(names, expected);
    EXPECT_EQ(titles(m_installation->restart()), expected);
}

INSTANTIATE_TEST_SUITE_P(Doors, TextImportTest,
    ::testing::Values(TextImport{"csvFile",
                          [](FacadeExchange& exchange, const QString& path, QStringList* names) {
                              return exchange.importCSVFile(path, names);
                          }},
        TextImport{"textFileOfTheCommaSeparatedKind",
            [](FacadeExchange& exchange, const QString& path, QStringList* names) {
                return exchange.importTextFile(path, kTessarinExportFileType, names);
            }}),
    [](const ::testing::TestParamInfo<TextImport>& testCase) { return std::string(testCase.param.name); });

// After an import the lists answer exactly as when the saved file is opened afresh, whatever the database held:
// the records listed before keep their entries and only those the import appended are read, or everything is read
// again where a kept entry could answer otherwise (a record held as the dictionary it was handed as). In a protected
// file the appended records are read from their bodies kept in clear as they were stored, not deciphered again.
struct ListsAfterImport {
    const char* name;
    // None: an empty database. Else run on the fixture's database opened afresh, so its records are read ones.
    void (*prepare)(TessarinDataBaseWrapper& facade);
    const char* password = ""; // the file's master password, none when empty
};

class ListsAfterImportTest : public FacadeExchangeTest, public ::testing::WithParamInterface<ListsAfterImport> {
protected:
    // The facade on the saved file opened afresh, unlocked.
    TessarinDataBaseWrapper& reopened()
    {
        TessarinDataBaseWrapper& fresh = m_installation->restart();
        if (*GetParam().password != '\0') {
            EXPECT_TRUE(fresh.decryptWrapperWithPassword(QString::fromLatin1(GetParam().password)));
        }
        return fresh;
    }
};

TEST_P(ListsAfterImportTest, EqualTheListsOfTheSavedFileOpenedAfresh)
{
    const QString password = QString::fromLatin1(GetParam().password);
    if (!password.isEmpty())
        start(GuiFixture::Options{.masterPassword = password});
    const QString csv = homePath(QStringLiteral("records.csv"));
    ASSERT_EQ(exchange().exportAsCSVFile(nullptr, true, csv), FacadeExchange::kSuccess);
    if (GetParam().prepare == nullptr)
        startEmpty(password);
    else
        GetParam().prepare(reopened());
    ASSERT_EQ(exchange().importCSVFile(csv, nullptr), FacadeExchange::kSuccess);
    const QVariantList records = facade().mItems();
    const QVariantList categories = facade().categories();
    const QVariantList types = facade().types();
    const QStringList mostViewed = facade().mostViewedRecordsUIDs();
    ASSERT_EQ(records.size(), storedRecordCount());

    TessarinDataBaseWrapper& fresh = reopened();
    EXPECT_EQ(records, fresh.mItems());
    EXPECT_EQ(categories, fresh.categories());
    EXPECT_EQ(types, fresh.types());
    EXPECT_EQ(mostViewed, fresh.mostViewedRecordsUIDs());
}

INSTANTIATE_TEST_SUITE_P(Databases, ListsAfterImportTest,
    ::testing::Values(ListsAfterImport{"empty", nullptr},
        ListsAfterImport{"withRecords", [](TessarinDataBaseWrapper&) {}},
        ListsAfterImport{"withViewedRecords",
            [](TessarinDataBaseWrapper& facade) {
                for (const std::int32_t index : {2, 4, 4, 0})
                    facade.addMostViewedRecord(index, true);
            }},
        ListsAfterImport{"withARecordHeldAsItsDictionary",
            [](TessarinDataBaseWrapper& facade) {
                QVariantMap record = facade.mItems().first().toMap();
                record.remove(kRecordUniqueID);
                record.remove(kItemUID);
                record.insert(QStringLiteral("KeyNoStoredRecordShows"), true);
                ASSERT_EQ(facade.addNewItem(record), FacadeResult::Success);
            }},
        ListsAfterImport{"emptyProtected", nullptr, "secret"},
        ListsAfterImport{"withRecordsProtected", [](TessarinDataBaseWrapper&) {}, "secret"}),
    [](const ::testing::TestParamInfo<ListsAfterImport>& testCase) { return std::string(testCase.param.name); });

TEST_F(FacadeExchangeTest, FailedImportsAnswerFailureWithListsMatchingTheFile)
{
    start(GuiFixture::Options{.masterPassword = QStringLiteral("secret")});
    const QString enciphered = backupFile(QStringLiteral("enciphered"));
    const QString corrupt = homePath(QStringLiteral("corrupt.qrf"));
    ASSERT_TRUE(writeAll(corrupt, QByteArray("Tessarin qRF File -v4.0\rT,ZZ\r\x01\x02", 30)));
    startEmpty();
    const qsizetype before = facade().mItems().size();

    struct Case {
        const char* name;
        QString path;
        QString password;
    };
    for (const Case& testCase :
        {Case{"wrong password", enciphered, QStringLiteral("wrong")}, Case{"no password", enciphered, QString()},
            Case{"corrupt", corrupt, QString()}, Case{"missing", homePath(QStringLiteral("missing.qrf")), QString()}}) {
        QStringList names;
        EXPECT_EQ(exchange().importQRFFile(testCase.path, testCase.password, &names), FacadeExchange::kFailed)
            << testCase.name;
        EXPECT_EQ(facade().mItems().size(), storedRecordCount()) << testCase.name;
        EXPECT_EQ(facade().mItems().size(), before) << testCase.name;
        EXPECT_TRUE(names.isEmpty()) << testCase.name;
    }
    EXPECT_EQ(exchange().importQRFFile(enciphered, QStringLiteral("secret"), nullptr), FacadeExchange::kSuccess);
    EXPECT_EQ(facade().mItems().size(), before + GuiFixture::recordTitles().size());
}

TEST_F(FacadeExchangeTest, ImportedAttachmentIsCopiedFromFilesUnderItsNewID)
{
    const QString plain = homePath(QStringLiteral("note.txt"));
    ASSERT_TRUE(writeAll(plain, QByteArray("attached words")));
    ASSERT_TRUE(facade().addAttachment(plain, 0));
    // The new file takes the record's file name with the save.
    ASSERT_EQ(facade().saveToDataBase(), FacadeResult::Success);
    const QString file = backupFile(QStringLiteral("with-attachment"));
    const QString oldFile = facade().completePathToAttachment(0);
    const QByteArray enciphered = readAll(oldFile);
    ASSERT_FALSE(enciphered.isEmpty());
    ASSERT_TRUE(QFileInfo::exists(
        QFileInfo(file).absoluteDir().filePath(QStringLiteral("Files/") + QFileInfo(oldFile).fileName())));

    startEmpty();
    ASSERT_EQ(exchange().importQRFFile(file, QString(), nullptr), FacadeExchange::kSuccess);
    const QString download = homePath(QStringLiteral("out.txt"));
    int withAttachment = -1;
    for (qsizetype i = 0; i < facade().mItems().size(); ++i) {
        if (facade().itemHasAttachment(std::uint32_t(i)))
            withAttachment = int(i);
    }
    ASSERT_GE(withAttachment, 0);
    EXPECT_EQ(readAll(facade().completePathToAttachment(std::uint32_t(withAttachment))), enciphered);
    ASSERT_TRUE(facade().downloadAttachmentof(std::uint32_t(withAttachment), download));
    EXPECT_TRUE(readAll(download).startsWith("attached words"));
}

// Every length from empty to past two blocks, through a zipped export with attachments and through a backup,
// imported into another installation: the attachment comes back as the bytes attached (odd lengths end in zero
// bytes of their own) and shows their size.
enum class AttachmentExport { ZippedExport, Backup };

class ExportedAttachmentLengthTest : public FacadeExchangeTest,
                                     public ::testing::WithParamInterface<std::tuple<AttachmentExport, int>> { };

TEST_P(ExportedAttachmentLengthTest, ComesBackAsAttached)
{
    const auto [road, size] = GetParam();
    const QByteArray content = attachedContent(size);
    const QString plain = homePath(QStringLiteral("sized.bin"));
    ASSERT_TRUE(writeAll(plain, content));
    ASSERT_TRUE(facade().addAttachment(plain, 0));
    ASSERT_EQ(facade().saveToDataBase(), FacadeResult::Success);

    QString file;
    QString password;
    if (road == AttachmentExport::Backup) {
        file = backupFile(QStringLiteral("backup"));
    } else {
        password = QStringLiteral("pw");
        // The exporter finds attachment files through the shared facade (this installation's), as the application's.
        ASSERT_EQ(&TessarinDataBaseWrapper::SharedTessarinDataBaseWrapper(), &facade());
        const QString archive = homePath(QStringLiteral("out/Chosen.qrf"));
        QDir().mkpath(QFileInfo(archive).path());
        ASSERT_EQ(exchange().exportAsQRFFile(nullptr, true, archive, password, 2), FacadeExchange::kSuccess);
        const QString unpacked = homePath(QStringLiteral("unpacked"));
        ASSERT_EQ(ZipArchive::unzipIntoNewFolder(archive, unpacked), ZipArchive::Result::Ok);
        QDirIterator it(unpacked, {QStringLiteral("*.qrf")}, QDir::Files, QDirIterator::Subdirectories);
        ASSERT_TRUE(it.hasNext());
        file = it.next();
    }

    startEmpty();
    ASSERT_EQ(exchange().importQRFFile(file, password, nullptr), FacadeExchange::kSuccess);
    int withAttachment = -1;
    for (qsizetype i = 0; i < facade().mItems().size(); ++i) {
        if (facade().itemHasAttachment(std::uint32_t(i)))
            withAttachment = int(i);
    }
    ASSERT_GE(withAttachment, 0);
    const QString out = homePath(QStringLiteral("out.bin"));
    ASSERT_TRUE(facade().downloadAttachmentof(std::uint32_t(withAttachment), out));
    EXPECT_EQ(readAll(out), content);
    EXPECT_EQ(facade().mItems().at(withAttachment).toMap().value(kKeyAttachment).toMap().value(kAttachmentSize),
        attachedSizeText(size));
}

INSTANTIATE_TEST_SUITE_P(Sizes, ExportedAttachmentLengthTest,
    ::testing::Combine(
        ::testing::Values(AttachmentExport::ZippedExport, AttachmentExport::Backup), ::testing::Range(0, 18)),
    [](const ::testing::TestParamInfo<std::tuple<AttachmentExport, int>>& testCase) {
        return std::string(std::get<0>(testCase.param) == AttachmentExport::Backup ? "backup" : "zippedExport") + "_"
            + std::to_string(std::get<1>(testCase.param));
    });

// Every file below `folder` outside `except` (and the folder itself), with its bytes; links as "-> <target>".
std::map<QString, QByteArray> filesBelow(const QString& folder, const QString& except)
{
    std::map<QString, QByteArray> files;
    QDirIterator it(
        folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo entry(it.next());
        if (entry.absoluteFilePath() == except || entry.absoluteFilePath().startsWith(except + QLatin1Char('/')))
            continue;
        if (entry.isSymLink())
            files[entry.absoluteFilePath()] = "-> " + entry.symLinkTarget().toUtf8();
        else if (entry.isFile())
            files[entry.absoluteFilePath()] = readAll(entry.absoluteFilePath());
    }
    return files;
}

// A file or link to plant beside an imported file, relative to its folder.
struct Planted {
    const char* path;
    const char* linkTo = nullptr; // relative to the home folder; none: a file
};

// An attachment entry of an imported file whose old id must not name the file copied: what the file says, and
// what the folder beside it holds ("outside.tfa" in the home folder is always there).
struct HostileAttachment {
    const char* name;
    const char* oldID;
    std::vector<Planted> planted;
};

class HostileAttachmentTest : public FacadeExchangeTest, public ::testing::WithParamInterface<HostileAttachment> { };

TEST_P(HostileAttachmentTest, IsNotCopiedAndNothingIsWrittenOutsideTheAttachmentFolder)
{
    const HostileAttachment& testCase = GetParam();
    const QString plain = homePath(QStringLiteral("note.txt"));
    ASSERT_TRUE(writeAll(plain, QByteArray("attached words")));
    ASSERT_TRUE(facade().addAttachment(plain, 0));
    const QString file = backupFile(QStringLiteral("hostile"));
    const QString folder = QFileInfo(file).absolutePath();
    ASSERT_TRUE(QDir(folder + QStringLiteral("/Files")).removeRecursively());

    // The file's entry for the attachment is its name, pass key (quoted when it must be) and old id.
    const QString original = QString::fromUtf8(readAll(file));
    const QRegularExpression entry(QStringLiteral(R"re((note\.txt,(?:"(?:[^"]|"")*"|[^,"\r]*),)[0-9a-f]+(?=,))re"));
    ASSERT_TRUE(entry.match(original).hasMatch());
    ASSERT_TRUE(writeAll(
        file, QString(original).replace(entry, QStringLiteral("\\1") + QString::fromLatin1(testCase.oldID)).toUtf8()));
    ASSERT_TRUE(writeAll(homePath(QStringLiteral("outside.tfa")), QByteArray("not an attachment")));
    for (const Planted& planted : testCase.planted) {
        const QString at = QDir::cleanPath(folder + QLatin1Char('/') + QString::fromLatin1(planted.path));
        ASSERT_TRUE(QDir().mkpath(QFileInfo(at).absolutePath()));
        if (planted.linkTo)
            ASSERT_TRUE(QFile::link(homePath(QString::fromLatin1(planted.linkTo)), at)) << planted.path;
        else
            ASSERT_TRUE(writeAll(at, QByteArray("planted"))) << planted.path;
    }

    startEmpty();
    const QString database = QFileInfo(databasePath()).absolutePath();
    const QString attachments = facade().pathToAttachment();
    const std::map<QString, QByteArray> before = filesBelow(home(), database);
    ASSERT_EQ(exchange().importQRFFile(file, QString(), nullptr), FacadeExchange::kSuccess);
    EXPECT_EQ(facade().mItems().size(), GuiFixture::recordTitles().size());
    EXPECT_EQ(QDir(attachments).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
        QStringList());
    EXPECT_EQ(filesBelow(home(), database), before);
}

INSTANTIATE_TEST_SUITE_P(OldIDs, HostileAttachmentTest,
    ::testing::Values(HostileAttachment{"parentFolder", "../x", {{"x.tfa"}, {"Files/x.tfa"}}},
        HostileAttachment{"twoFoldersUp", "../../outside", {{"Files/placeholder"}}},
        HostileAttachment{"absolute", "/tmp/x", {{"Files/placeholder"}}},
        HostileAttachment{"subfolder", "a/b", {{"Files/a/b.tfa"}}},
        HostileAttachment{"upperCaseHex", "ABC", {{"Files/ABC.tfa"}}},
        HostileAttachment{"nineDigits", "123456789", {{"Files/123456789.tfa"}}},
        HostileAttachment{"notHex", "xyz", {{"Files/xyz.tfa"}}},
        HostileAttachment{"sourceIsALink", "abc", {{"Files/abc.tfa", "outside.tfa"}}},
        HostileAttachment{"filesFolderIsALink", "abc", {{"elsewhere/abc.tfa"}, {"Files", "hostile/elsewhere"}}}),
    [](const ::testing::TestParamInfo<HostileAttachment>& testCase) { return std::string(testCase.param.name); });

// --- Export kinds ---

struct ExportCase {
    const char* name;
    int kind;
    bool withAttachment;
    // Where the archive lands, relative to the chosen path P ("" is P itself).
    const char* landing;
};

class ExportKindTest : public FacadeExchangeTest, public ::testing::WithParamInterface<ExportCase> { };

TEST_P(ExportKindTest, ArchiveLandsWhereTheKindSays)
{
    const ExportCase& testCase = GetParam();
    if (testCase.withAttachment) {
        const QString plain = homePath(QStringLiteral("note.txt"));
        ASSERT_TRUE(writeAll(plain, QByteArray("attached words")));
        ASSERT_TRUE(facade().addAttachment(plain, 0));
    }
    const QString chosen = homePath(QStringLiteral("out/Chosen.qrf"));
    QDir().mkpath(homePath(QStringLiteral("out")));
    ASSERT_EQ(exchange().exportAsQRFFile(nullptr, true, chosen, QStringLiteral("pw"), testCase.kind),
        FacadeExchange::kSuccess);
    const QString landing = QString::fromLatin1(testCase.landing);
    const QString archive = landing.isEmpty() ? chosen : homePath(QStringLiteral("out/") + landing);
    EXPECT_TRUE(QFileInfo(archive).isFile()) << archive.toStdString();
    EXPECT_TRUE(readAll(archive).startsWith("PK")) << archive.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Kinds, ExportKindTest,
    ::testing::Values(ExportCase{"kind0", 0, false, ""}, ExportCase{"kind1", 1, false, ""},
        ExportCase{"kind2WithAttachment", 2, true, ""},
        ExportCase{"kind2WithoutAttachment", 2, false, "Chosen.qrf/Chosen.qrf"},
        ExportCase{"kind3", 3, false, "Chosen.sqrf.zip"}),
    [](const ::testing::TestParamInfo<ExportCase>& testCase) { return std::string(testCase.param.name); });

// Which records a qRF export takes: the positions of a selection, given dictionaries, or all.
struct ExportedRecords {
    const char* name;
    int (*exportTo)(FacadeExchange& exchange, TessarinDataBaseWrapper& facade, const QString& path);
    std::vector<int> positions; // what the archive must hold; empty: every record
};

class ExportedRecordsTest : public FacadeExchangeTest, public ::testing::WithParamInterface<ExportedRecords> { };

TEST_P(ExportedRecordsTest, ArchiveHoldsTheChosenRecords)
{
    const ExportedRecords& testCase = GetParam();
    QStringList expected;
    for (int position = 0; position < facade().mItems().size(); ++position) {
        if (testCase.positions.empty()
            || std::find(testCase.positions.begin(), testCase.positions.end(), position) != testCase.positions.end())
            expected.append(facade().mItems().at(position).toMap().value(fieldKey(0)).toString());
    }
    expected.sort();
    const QString archive = homePath(QStringLiteral("Chosen.qrf"));
    FacadeExchange exporter = exchange();
    ASSERT_EQ(testCase.exportTo(exporter, facade(), archive), FacadeExchange::kSuccess);

    const QString unpacked = homePath(QStringLiteral("unpacked"));
    ASSERT_EQ(ZipArchive::unzipIntoNewFolder(archive, unpacked), ZipArchive::Result::Ok);
    QString file;
    QDirIterator it(unpacked, {QStringLiteral("*.qrf")}, QDir::Files, QDirIterator::Subdirectories);
    if (it.hasNext())
        file = it.next();
    ASSERT_FALSE(file.isEmpty());
    startEmpty();
    ASSERT_EQ(exchange().importQRFFile(file, QStringLiteral("pw"), nullptr), FacadeExchange::kSuccess);
    EXPECT_EQ(titles(facade()), expected);
}

INSTANTIATE_TEST_SUITE_P(Doors, ExportedRecordsTest,
    ::testing::Values(ExportedRecords{"selectedPositions",
                          [](FacadeExchange& exchange, TessarinDataBaseWrapper&, const QString& path) {
                              const TKIndexSet selection = positions({1, 3});
                              return exchange.exportAsQRFFile(&selection, false, path, QStringLiteral("pw"), 0);
                          },
                          {1, 3}},
        ExportedRecords{"givenDictionaries",
            [](FacadeExchange& exchange, TessarinDataBaseWrapper& facade, const QString& path) {
                const QVariantList items = facade.mItems();
                return exchange.exportAsQRFFileForSeletcedRecords(
                    {items.at(0), items.at(4)}, false, path, QStringLiteral("pw"), 1);
            },
            {0, 4}},
        ExportedRecords{"allOverASelection",
            [](FacadeExchange& exchange, TessarinDataBaseWrapper&, const QString& path) {
                const TKIndexSet selection = positions({2});
                return exchange.exportAsQRFFile(&selection, true, path, QStringLiteral("pw"), 0);
            },
            {}},
        ExportedRecords{"allOverGivenDictionaries",
            [](FacadeExchange& exchange, TessarinDataBaseWrapper& facade, const QString& path) {
                return exchange.exportAsQRFFileForSeletcedRecords(
                    {facade.mItems().at(2)}, true, path, QStringLiteral("pw"), 0);
            },
            {}}),
    [](const ::testing::TestParamInfo<ExportedRecords>& testCase) { return std::string(testCase.param.name); });

// Every file an archive unpacks to, by its path inside, with its bytes.
std::map<QString, QByteArray> unpackedFiles(const QString& archive, const QString& into)
{
    std::map<QString, QByteArray> files;
    EXPECT_EQ(ZipArchive::unzipIntoNewFolder(archive, into), ZipArchive::Result::Ok) << archive.toStdString();
    QDirIterator it(into, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files[QDir(into).relativeFilePath(path)] = readAll(path);
    }
    return files;
}

// The exports that read the record list (all records, positions) write the same bytes as the export of the same
// records handed over as dictionaries; a favourite record with a note, a customised one and one with an attachment
// among them. The
// sQRF data file is enciphered under a fresh random key each time: its entries and their sizes agree.
TEST_F(FacadeExchangeTest, ExportsFromTheRecordListWriteTheBytesOfTheDictionaryExport)
{
    const QString plain = homePath(QStringLiteral("note.txt"));
    ASSERT_TRUE(writeAll(plain, QByteArray("attached words")));
    ASSERT_TRUE(facade().addAttachment(plain, 1));
    QVariantMap changed = facade().mItems().at(2).toMap();
    changed.insert(kRecordNote, QStringLiteral("a note\nover two lines"));
    changed.insert(kRecordFavourite, 1);
    ASSERT_EQ(facade().replaceItem(changed, 2), FacadeResult::Success);
    QVariantMap customised = facade().mItems().at(3).toMap();
    customised.insert(kRecordCustomFields,
        QVariantMap{{fieldKey(0), QVariantMap{{QStringLiteral("Field_Name"), QStringLiteral("Login")}}},
            {fieldKey(1),
                QVariantMap{{QStringLiteral("Field_Name"), QStringLiteral("PIN")}, {QStringLiteral("Mask"), true}}}});
    ASSERT_EQ(facade().replaceItem(customised, 3), FacadeResult::Success);
    ASSERT_TRUE(facade().mItems().at(3).toMap().contains(kRecordCustomFields));
    ASSERT_GE(facade().mItems().size(), 4);
    const QVariantList items = facade().mItems();
    const TKIndexSet selection = positions({1, 2, 3});
    const QVariantList chosen{items.at(1), items.at(2), items.at(3)};
    for (const int kind : {FacadeExchange::kQRFArchive, FacadeExchange::kQRFArchiveToo, FacadeExchange::kSQRFArchive}) {
        SCOPED_TRACE(kind);
        const QString tag = QString::number(kind);
        // Each export under the same name in a folder of its own, so the names inside agree.
        const auto exported = [&](const QString& name, const std::function<int(const QString&)>& exportTo) {
            const QDir folder(homePath(name + tag));
            EXPECT_TRUE(folder.mkpath(QStringLiteral(".")));
            const QString path = folder.filePath(QStringLiteral("export.zip"));
            EXPECT_EQ(exportTo(path), FacadeExchange::kSuccess) << name.toStdString();
            const QString archive = kind == 3 ? folder.filePath(QStringLiteral("export.sqrf.zip")) : path;
            return unpackedFiles(archive, homePath(QStringLiteral("unpacked/") + name + tag));
        };
        const auto all = exported(QStringLiteral("all"), [&](const QString& path) {
            return exchange().exportAsQRFFile(nullptr, true, path, QStringLiteral("pw"), kind);
        });
        const auto allGiven = exported(QStringLiteral("allGiven"), [&](const QString& path) {
            return exchange().exportAsQRFFileForSeletcedRecords(items, false, path, QStringLiteral("pw"), kind);
        });
        const auto sameFiles = [kind](const std::map<QString, QByteArray>& made,
                                   const std::map<QString, QByteArray>& wanted) {
            if (kind != FacadeExchange::kSQRFArchive)
                return made == wanted;
            return std::equal(made.begin(), made.end(), wanted.begin(), wanted.end(),
                [](const auto& a, const auto& b) { return a.first == b.first && a.second.size() == b.second.size(); });
        };
        EXPECT_FALSE(all.empty());
        EXPECT_TRUE(sameFiles(all, allGiven));
        const auto atPositions = exported(QStringLiteral("positions"), [&](const QString& path) {
            return exchange().exportAsQRFFile(&selection, false, path, QStringLiteral("pw"), kind);
        });
        const auto given = exported(QStringLiteral("given"), [&](const QString& path) {
            return exchange().exportAsQRFFileForSeletcedRecords(chosen, false, path, QStringLiteral("pw"), kind);
        });
        EXPECT_FALSE(atPositions.empty());
        EXPECT_TRUE(sameFiles(atPositions, given));
    }
}

// The exports read the record list a batch of records at a time: more records than one batch, each stored record
// repeated so that runs of one type cross the batches' edges, still give the bytes of the export of the same records
// handed over as dictionaries (a type line only where the type changes).
TEST_F(FacadeExchangeTest, ExportsOfMoreRecordsThanOneBatchWriteTheBytesOfTheDictionaryExport)
{
    const QString csv = homePath(QStringLiteral("records.csv"));
    ASSERT_EQ(exchange().exportAsCSVFile(nullptr, true, csv), FacadeExchange::kSuccess);
    const QList<QByteArray> lines = readAll(csv).split('\r');
    ASSERT_GE(lines.size(), 3);
    QByteArray repeated = lines.first() + '\r';
    for (qsizetype line = 1; line < lines.size(); ++line) {
        if (!lines.at(line).isEmpty())
            repeated += (lines.at(line) + '\r').repeated(200);
    }
    ASSERT_TRUE(writeAll(csv, repeated));
    ASSERT_EQ(exchange().importCSVFile(csv, nullptr), FacadeExchange::kSuccess);
    ASSERT_GT(facade().numberOfRecords(), 1100);
    const QVariantList items = facade().mItems();
    for (const int kind : {FacadeExchange::kQRFArchive, FacadeExchange::kSQRFArchive}) {
        SCOPED_TRACE(kind);
        const auto exported = [&](const QString& name, const std::function<int(const QString&)>& exportTo) {
            const QDir folder(homePath(name + QString::number(kind)));
            EXPECT_TRUE(folder.mkpath(QStringLiteral(".")));
            const QString path = folder.filePath(QStringLiteral("export.zip"));
            EXPECT_EQ(exportTo(path), FacadeExchange::kSuccess) << name.toStdString();
            const QString archive =
                kind == FacadeExchange::kSQRFArchive ? folder.filePath(QStringLiteral("export.sqrf.zip")) : path;
            return unpackedFiles(archive, homePath(QStringLiteral("unpacked/") + name + QString::number(kind)));
        };
        const auto all = exported(QStringLiteral("all"), [&](const QString& path) {
            return exchange().exportAsQRFFile(nullptr, true, path, QStringLiteral("pw"), kind);
        });
        const auto given = exported(QStringLiteral("given"), [&](const QString& path) {
            return exchange().exportAsQRFFileForSeletcedRecords(items, false, path, QStringLiteral("pw"), kind);
        });
        ASSERT_FALSE(all.empty());
        if (kind != FacadeExchange::kSQRFArchive) {
            EXPECT_TRUE(all == given);
            continue;
        }
        // Rows enciphered under a fresh random key each time: the same files of the same sizes.
        EXPECT_TRUE(std::equal(all.begin(), all.end(), given.begin(), given.end(),
            [](const auto& a, const auto& b) { return a.first == b.first && a.second.size() == b.second.size(); }));
    }
}

TEST_F(FacadeExchangeTest, ExportLeavesAFolderItDidNotMakeAndFailuresAnswerFailure)
{
    const QString folder = homePath(QStringLiteral("taken"));
    ASSERT_TRUE(writeAll(folder + QStringLiteral("/inside.txt"), QByteArray("mine")));
    for (const int kind : {0, 1, 2, 3}) {
        EXPECT_EQ(exchange().exportAsQRFFile(nullptr, true, folder, QString(), kind), FacadeExchange::kFailed);
        EXPECT_EQ(readAll(folder + QStringLiteral("/inside.txt")), QByteArray("mine"));
    }
    // The exporter cannot reach a path whose folder does not exist.
    EXPECT_EQ(exchange().exportAsQRFFile(nullptr, true, homePath(QStringLiteral("no/such/a.qrf")), QString(), 0),
        FacadeExchange::kFailed);
    // A file at the path of a kind-2 export gives way to the folder once the export is done.
    const QString file = homePath(QStringLiteral("previous.qrf"));
    ASSERT_TRUE(writeAll(file, QByteArray("previous")));
    ASSERT_EQ(exchange().exportAsQRFFile(nullptr, true, file, QString(), 2), FacadeExchange::kSuccess);
    EXPECT_TRUE(readAll(file + QStringLiteral("/previous.qrf")).startsWith("PK"));
    EXPECT_EQ(QDir(home()).entryList(QDir::Hidden | QDir::Files).filter(QStringLiteral("previous")).size(), 0);
}

// An export whose writer fails: the step that fails, the kind, and where the file it would have replaced lies.
struct ExporterFailure {
    const char* name;
    int kind;
    DBFileStep step;
    const char* existing; // relative to the chosen path's folder
};

class ExporterFailureTest : public FacadeExchangeTest, public ::testing::WithParamInterface<ExporterFailure> { };

TEST_P(ExporterFailureTest, AnswersFailureAndLeavesTheFileThereAsItWas)
{
    const ExporterFailure& testCase = GetParam();
    const QString plain = homePath(QStringLiteral("note.txt"));
    ASSERT_TRUE(writeAll(plain, QByteArray("attached words")));
    ASSERT_TRUE(facade().addAttachment(plain, 0));
    const QString folder = homePath(QStringLiteral("out"));
    const QString existing = folder + QLatin1Char('/') + QString::fromLatin1(testCase.existing);
    ASSERT_TRUE(writeAll(existing, QByteArray("what was here")));
    const QStringList entriesBefore =
        QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);

    const DBFileStep failing = testCase.step;
    DBFileSetFaultHookForTesting([failing](DBFileStep step, const std::string&) { return step == failing ? EIO : 0; });
    EXPECT_EQ(exchange().exportAsQRFFile(
                  nullptr, true, folder + QStringLiteral("/Chosen.qrf"), QStringLiteral("pw"), testCase.kind),
        FacadeExchange::kFailed);
    DBFileSetFaultHookForTesting({});

    EXPECT_TRUE(QFileInfo(existing).isFile());
    EXPECT_EQ(readAll(existing), QByteArray("what was here"));
    EXPECT_EQ(
        QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot), entriesBefore);
}

INSTANTIATE_TEST_SUITE_P(Kinds, ExporterFailureTest,
    ::testing::Values(ExporterFailure{"kind0WriteFails", 0, DBFileStep::Write, "Chosen.qrf"},
        ExporterFailure{"kind2WriteFails", 2, DBFileStep::Write, "Chosen.qrf"},
        ExporterFailure{"kind2FlushFails", 2, DBFileStep::Sync, "Chosen.qrf"},
        ExporterFailure{"kind2CreateFails", 2, DBFileStep::Create, "Chosen.qrf"},
        ExporterFailure{"kind3WriteFails", 3, DBFileStep::Write, "Chosen.sqrf.zip"},
        ExporterFailure{"kind3FlushFails", 3, DBFileStep::Sync, "Chosen.sqrf.zip"},
        ExporterFailure{"kind3CreateFails", 3, DBFileStep::Create, "Chosen.sqrf.zip"}),
    [](const ::testing::TestParamInfo<ExporterFailure>& testCase) { return std::string(testCase.param.name); });

// --- Backups ---

TEST_F(FacadeExchangeTest, BackupsAreNumberedAndTheWeeklyFolderHoldsTheLast)
{
    FacadeResult code = FacadeResult::Success;
    const QString base = QFileInfo(facade().backupbaseFilePathForUser(facade().getCurrentUser(), &code)).absolutePath();
    // That call took number 0; the next backup is number 1.
    for (int n = 1; n <= 26; ++n)
        ASSERT_EQ(exchange().doBackup(), FacadeExchange::kSuccess) << n;
    for (int n = 1; n <= 25; ++n) {
        const QString name = QStringLiteral("Backup %1.qrf").arg(n);
        const QString backup = base + QLatin1Char('/') + name;
        EXPECT_TRUE(readAll(backup + QLatin1Char('/') + name).startsWith("Tessarin qRF File -v4.0")) << n;
        EXPECT_TRUE(QFileInfo(backup + QStringLiteral("/Files")).isDir()) << n;
    }
    // The 26th took number 0 again.
    const QString zero = base + QStringLiteral("/Backup 0.qrf/Backup 0.qrf");
    ASSERT_TRUE(QFileInfo(zero).isFile());
    EXPECT_TRUE(readAll(zero).startsWith("Tessarin qRF File -v4.0"));
    EXPECT_TRUE(QFileInfo(base + QStringLiteral("/Backup 0.qrf/Files")).isDir());
    EXPECT_FALSE(QFileInfo::exists(base + QStringLiteral("/Backup 26.qrf")));

    const QString weekly = facade().weeklyBackUpFolderPathForUser(facade().getCurrentUser(), &code);
    const QStringList held = QDir(weekly).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    EXPECT_EQ(held, QStringList{QStringLiteral("Backup 0.qrf")});
    EXPECT_EQ(readAll(weekly + QStringLiteral("/Backup 0.qrf/Backup 0.qrf")), readAll(zero));
    EXPECT_EQ(QDir(QFileInfo(weekly).absolutePath()).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), 1);
}

TEST_F(FacadeExchangeTest, FailedBackupKeepsThePreviousBackupAndWeeklyFolder)
{
    FacadeResult code = FacadeResult::Success;
    const QString first = facade().backupbaseFilePathForUser(facade().getCurrentUser(), &code);
    const QString base = QFileInfo(first).absolutePath();
    for (int n = 1; n <= 26; ++n)
        ASSERT_EQ(exchange().doBackup(), FacadeExchange::kSuccess);
    const QString one = base + QStringLiteral("/Backup 1.qrf/Backup 1.qrf");
    const QString weekly = facade().weeklyBackUpFolderPathForUser(facade().getCurrentUser(), &code);
    const QByteArray oneBefore = readAll(one);
    const QByteArray weeklyBefore = readAll(weekly + QStringLiteral("/Backup 0.qrf/Backup 0.qrf"));
    ASSERT_FALSE(oneBefore.isEmpty());
    ASSERT_EQ(facade().removeItemAtIndexes(positions({0})), FacadeResult::Success);

    for (const char* step : {"backup", "weekly"}) {
        FacadeExchange::setStepFaultForTesting([step](const QString& name) { return name != QLatin1String(step); });
        EXPECT_EQ(exchange().doBackup(), FacadeExchange::kFailed) << step;
        FacadeExchange::setStepFaultForTesting({});
        EXPECT_EQ(readAll(weekly + QStringLiteral("/Backup 0.qrf/Backup 0.qrf")), weeklyBefore) << step;
        EXPECT_EQ(stagedEntries(base), QStringList()) << step;
    }
    // The first failure was backup number 1, which stays as it was.
    EXPECT_EQ(readAll(one), oneBefore);
}

// --- Restore ---

class RestoreTest : public FacadeExchangeTest {
protected:
    void SetUp() override
    {
        FacadeExchangeTest::SetUp();
        start(GuiFixture::Options{.masterPassword = QStringLiteral("A")});
        m_expected = titles(facade());
        m_backup = backupFile(QStringLiteral("backup"));
        startEmpty(QStringLiteral("B"));
        ASSERT_TRUE(facade().hasPasswordDB());
    }
    QStringList m_expected;
    QString m_backup;
};

TEST_F(RestoreTest, BackupUnderAnotherPasswordRestoresUnderTheCurrentOne)
{
    ASSERT_EQ(exchange().restoreQRFFile(m_backup, QStringLiteral("A")), FacadeExchange::kSuccess);
    EXPECT_EQ(titles(facade()), m_expected);
    EXPECT_TRUE(facade().doesPasswordMatch(databasePath(), QStringLiteral("B")));
    EXPECT_FALSE(facade().doesPasswordMatch(databasePath(), QStringLiteral("A")));
    // Nothing staged is left beside the database.
    EXPECT_EQ(stagedEntries(QFileInfo(databasePath()).absolutePath()), QStringList());
    TessarinDataBaseWrapper& again = m_installation->restart();
    ASSERT_TRUE(again.decryptWrapperWithPassword(QStringLiteral("B")));
    EXPECT_EQ(titles(again), m_expected);
}

struct RestoreFailure {
    const char* name;
    const char* password;
    bool corrupt;
    const char* failingStep; // FacadeExchange step, or "exchange" for the file system's exchange
    const char* recordStates = nullptr; // a record states file beside the backup: it cannot be ours
    const char* statesPassword = "A"; // what the states file is enciphered under; empty leaves it in the clear
};

// Records states of no record: a restore under the backup's password reads them and goes on.
constexpr const char* kEmptyRecordStates = "{\"version\":1,\"records\":[]}";

TEST_F(RestoreTest, RecordStatesEncipheredUnderTheBackupPasswordAreRead)
{
    const QString path = homePath(QStringLiteral("states/backup.qrf"));
    ASSERT_TRUE(writeAll(path, readAll(m_backup)));
    ASSERT_TRUE(writeAll(homePath(QStringLiteral("states/RecordStates.dat")),
        BlowfishWrapper(QStringLiteral("A")).encryptUTF8(kEmptyRecordStates)));
    ASSERT_EQ(exchange().restoreQRFFile(path, QStringLiteral("A")), FacadeExchange::kSuccess);
    EXPECT_EQ(titles(facade()), m_expected);
}

class RestoreFailureTest : public RestoreTest, public ::testing::WithParamInterface<RestoreFailure> { };

TEST_P(RestoreFailureTest, LeavesTheDatabaseAttachmentsAndPasswordAsTheyWere)
{
    const RestoreFailure& testCase = GetParam();
    const QString plain = homePath(QStringLiteral("note.txt"));
    ASSERT_TRUE(writeAll(plain, QByteArray("kept")));
    start(GuiFixture::Options{.masterPassword = QStringLiteral("B")});
    ASSERT_TRUE(facade().addAttachment(plain, 0));
    ASSERT_EQ(facade().saveToDataBase(), FacadeResult::Success);
    const QString attachment = facade().completePathToAttachment(0);
    const QByteArray fileBefore = readAll(databasePath());
    const QByteArray attachmentBefore = readAll(attachment);
    const QStringList titlesBefore = titles(facade());

    QString path = m_backup;
    if (testCase.corrupt) {
        // A header of no known version: nothing in the file can be read.
        QByteArray bytes = readAll(m_backup);
        bytes.replace("-v4.0", "-v9.9");
        path = homePath(QStringLiteral("corrupt/corrupt.qrf"));
        ASSERT_TRUE(writeAll(path, bytes));
    }
    if (testCase.recordStates) {
        path = homePath(QStringLiteral("states/backup.qrf"));
        ASSERT_TRUE(writeAll(path, readAll(m_backup)));
        ASSERT_TRUE(writeAll(homePath(QStringLiteral("states/RecordStates.dat")),
            BlowfishWrapper(QString::fromLatin1(testCase.statesPassword)).encryptUTF8(testCase.recordStates)));
    }
    const QString step = QString::fromLatin1(testCase.failingStep);
    if (step == QLatin1String("exchange")) {
        // The count is this run's own (a repeated run fails its own second exchange again), shared by the copies
        // the file layer makes of the hook.
        DBFileSetFaultHookForTesting([exchanges = std::make_shared<int>(0)](DBFileStep fileStep, const std::string&) {
            return fileStep == DBFileStep::Exchange && ++*exchanges == 2 ? 5 : 0;
        });
    } else if (!step.isEmpty()) {
        FacadeExchange::setStepFaultForTesting([step](const QString& name) { return name != step; });
    }

    EXPECT_EQ(exchange().restoreQRFFile(path, QString::fromLatin1(testCase.password)), FacadeExchange::kFailed);
    DBFileSetFaultHookForTesting({});
    FacadeExchange::setStepFaultForTesting({});

    EXPECT_EQ(readAll(databasePath()), fileBefore);
    EXPECT_EQ(readAll(attachment), attachmentBefore);
    EXPECT_EQ(titles(facade()), titlesBefore);
    EXPECT_TRUE(facade().doesPasswordMatch(databasePath(), QStringLiteral("B")));
    EXPECT_EQ(stagedEntries(QFileInfo(databasePath()).absolutePath()), QStringList());
}

INSTANTIATE_TEST_SUITE_P(Failures, RestoreFailureTest,
    ::testing::Values(RestoreFailure{"wrongPassword", "B", false, ""}, RestoreFailure{"corruptFile", "A", true, ""},
        RestoreFailure{"importFails", "A", false, "restore import"},
        RestoreFailure{"swapRefused", "A", false, "restore swap"},
        RestoreFailure{"secondExchangeFails", "A", false, "exchange"},
        RestoreFailure{"recordStatesNotJson", "A", false, "", "{\"version\":1,\"records\":["},
        RestoreFailure{"recordStatesOfAnotherVersion", "A", false, "", "{\"version\":2,\"records\":[]}"},
        RestoreFailure{"recordStatesWithoutAUID", "A", false, "", "{\"version\":1,\"records\":[{\"id\":5}]}"},
        RestoreFailure{"recordStatesWithANumberTooLarge", "A", false, "",
            "{\"version\":1,\"records\":[{\"uid\":\"0123456789ABCDEF\",\"icon\":70000}]}"},
        // Records states that read under the backup's password (see below), but are kept under another or none.
        RestoreFailure{"recordStatesUnderAnotherPassword", "A", false, "", kEmptyRecordStates, "C"},
        RestoreFailure{"recordStatesInTheClear", "A", false, "", kEmptyRecordStates, ""}),
    [](const ::testing::TestParamInfo<RestoreFailure>& testCase) { return std::string(testCase.param.name); });

// --- Sample records ---

// What the application installs as the facade's sample-record importer.
class SampleImporter : public QRFImportHook {
public:
    void importQRFFile(TessarinDataBaseWrapper& wrapper, const QString& path, const QString& password) override
    {
        (void)FacadeExchange(wrapper).importQRFFile(path, password);
    }
};

TEST_F(FacadeExchangeTest, SampleFilesImportTheirRecords)
{
    for (const QString& sample :
        {QStringLiteral(":/samples/Sample-Records.qrf"), QStringLiteral(":/samples/Sample-2010.qrf/Sample-2010.qrf")}) {
        startEmpty();
        EXPECT_EQ(exchange().importQRFFile(sample, QString()), FacadeExchange::kSuccess) << sample.toStdString();
        EXPECT_FALSE(facade().mItems().isEmpty()) << sample.toStdString();
        EXPECT_TRUE(titles(facade()).first().startsWith(QStringLiteral("Example"))) << sample.toStdString();
        // Their passwords, card numbers and PINs are masked as a person's own would be.
        for (const QVariant& item : facade().mItems()) {
            const QVariantMap record = item.toMap();
            QVariantMap definitions = record.value(kRecordCustomFields).toMap();
            if (definitions.isEmpty())
                (void)facade().propertiesForType(record.value(kRecordTypeUID).toString(), &definitions);
            for (int field = 1; field < 10; ++field) {
                const QVariantMap definition = definitions.value(fieldKey(field)).toMap();
                const QString label = definition.value(kFieldName).toString();
                if (label == QLatin1String("Password") || label == QLatin1String("Card Number")
                    || label == QLatin1String("PIN")) {
                    EXPECT_TRUE(definition.value(kFieldMask).toBool())
                        << sample.toStdString() << ": " << label.toStdString();
                }
            }
        }
    }
}

TEST_F(FacadeExchangeTest, NewDatabaseWithSampleRecordsGetsThemThroughTheHook)
{
    SampleImporter importer;
    ExchangeHooks::setQRFImportHook(&importer);
    const QString user = facade().getCurrentUser();
    startEmpty();
    facade().setMInstallSampleRecords(true);
    facade().cleanOldDB(databasePath());
    facade().readDatabaseFromUser(user);
    ExchangeHooks::setQRFImportHook(nullptr);
    EXPECT_EQ(titles(facade()).size(), 3);
    EXPECT_EQ(titles(facade()).first(), QStringLiteral("Example card"));
}

} // namespace
