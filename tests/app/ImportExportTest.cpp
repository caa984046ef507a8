// The import, restore and export commands over the real operations, with scripted file panels and alerts: which
// panel each tag opens, where a chosen file goes, the password panels, the imported-items panels and the export
// password sheet.
#include "ControllerFixture.h"
#include "ShownToast.h"

#include "app/ImportExportPanels.h"
#include "app/MainWindow.h"
#include "app/MenuItemTags.h"
#include "app/RecordBrowser/RecordListModel.h"
#include "editors/TSNAttachmentsCellView.h"
#include "editors/TSNRecordDetailsViewController.h"
#include "exchange/FacadeExchange.h"
#include "exchange/SQRFImportSummary.h"
#include "facade/StoredItemKeys.h"
#include "facade/TessarinDataBaseWrapper.h"
#include "lock/MasterPasswordRule.h"
#include "platform/Paths.h"
#include "platform/ZipArchive.h"
#include "portable/DatabaseFile.h"
#include "support/FakeFilePanels.h"
#include "support/NextSecond.h"
#include "support/WidgetNamed.h"
#include "support/ZipArchiveBuilder.h"
#include "widgets/ModalSession.h"
#include "widgets/TSNRecordListCellView.h"

#include <QAbstractButton>
#include <QBuffer>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QTableWidget>
#include <QTest>

#include <cerrno>
#include <deque>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace MenuItemTags;

const QString kExportPassword = QStringLiteral("s3cret");
const QString kWrongPassword = QStringLiteral("That is not the correct password for this import file.");
const QString kRestoreQuestion = QStringLiteral("This operation will destroy the current contents of the database and "
                                                "restore the selected database.\n Are you sure you want to do this?");

using PanelStep = std::function<void(ExchangePanel&)>;

class ImportExportFixture : public ControllerFixture {
protected:
    void SetUp() override
    {
        ControllerFixture::SetUp();
        useFixtureData();
        controller = &makeShownController();
        ASSERT_TRUE(QDir().mkpath(homePath("files")));
        onModalWindow = [this](QWidget* window) { answer(window); };
    }

    QString file(const QString& name) const { return QDir(homePath("files")).filePath(name); }

    // The whole database exported as a zipped qRF file (enciphered under a non-empty password).
    QString exportedZip(const QString& name, const QString& password)
    {
        const QString path = file(name);
        EXPECT_EQ(FacadeExchange(facade()).exportAsQRFFile(nullptr, true, path, password, FacadeExchange::kQRFArchive),
            FacadeExchange::kSuccess);
        return path;
    }
    // The qRF file inside such an export, as "<name>.qrf".
    QString exportedQRF(const QString& name, const QString& password)
    {
        const QString zip = exportedZip(name + QStringLiteral(".zip"), password);
        const QString folder = file(name + QStringLiteral("-unpacked"));
        EXPECT_EQ(ZipArchive::unzipIntoNewFolder(zip, folder), ZipArchive::Result::Ok);
        const QString path = file(name + QStringLiteral(".qrf"));
        EXPECT_TRUE(QFile::rename(QDir(folder).filePath(name + QStringLiteral(".qrf")), path));
        QDir(folder).removeRecursively();
        QFile::remove(zip);
        return path;
    }
    QString written(const QString& name, const QByteArray& bytes)
    {
        QFile out(file(name));
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
        return out.fileName();
    }

    // The facade's records whose "Field 1" is the title.
    QList<QVariantMap> recordsTitled(const QString& title)
    {
        QList<QVariantMap> found;
        for (const QVariant& item : facade().mItems()) {
            if (item.toMap().value(fieldKey(0)).toString() == title)
                found << item.toMap();
        }
        return found;
    }

    QByteArray databaseBytes()
    {
        FacadeResult located = FacadeResult::BadInput;
        QFile database(facade().databaseFilePathForUser(facade().getCurrentUser(), &located));
        EXPECT_TRUE(database.open(QIODevice::ReadOnly));
        return database.readAll();
    }
    // Runs the import command with the path chosen in its open panel, and lets the panels that follow come and go.
    void importChosen(int tag, const QString& path)
    {
        panels.answerNext(path);
        controller->importSelectedFile(tag);
        settle();
    }
    static void settle()
    {
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < 150 || (ModalSession::depth() > 0 && waited.elapsed() < 5000))
            QApplication::processEvents(QEventLoop::AllEvents, 10);
    }

    // The panels' scripts: each showing (and each turn a panel stays up) takes the next step of its name. A panel
    // without a step left is cancelled (closed, for the imported-items panels); another dialog is rejected.
    void answer(QWidget* window)
    {
        shown << window->objectName();
        auto* panel = qobject_cast<ExchangePanel*>(window);
        if (panel == nullptr) {
            if (auto* dialog = qobject_cast<QDialog*>(window))
                dialog->reject();
            return;
        }
        std::deque<PanelStep>& panelSteps = script[window->objectName()];
        if (!panelSteps.empty()) {
            const PanelStep step = panelSteps.front();
            panelSteps.pop_front();
            step(*panel);
            return;
        }
        (panel->cancelButton() != nullptr ? panel->cancelButton() : panel->okButton())->click();
    }
    static PanelStep typeAndOK(const QString& fieldName, const QString& text)
    {
        return [fieldName, text](ExchangePanel& panel) {
            panel.findChild<QLineEdit*>(fieldName)->setText(text);
            panel.okButton()->click();
        };
    }
    // Remembers the imported-items panel's label and names, then closes it.
    PanelStep readImportedItems()
    {
        return [this](ExchangePanel& panel) {
            importedLabel = panel.findChild<QLabel*>(QStringLiteral("mImportedItemsLabel"))->text();
            const auto* list = panel.findChild<QListView*>(QStringLiteral("mImportedItemsTable"));
            importedNames.clear();
            for (int row = 0; row < list->model()->rowCount(); ++row)
                importedNames << list->model()->index(row, 0).data().toString();
            panel.okButton()->click();
        };
    }

    FakeFilePanels panels;
    RecordingController* controller = nullptr;
    std::map<QString, std::deque<PanelStep>> script;
    QStringList shown;
    QString importedLabel;
    QStringList importedNames;
};

QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

// --- The open panel of each tag ---

struct OpenPanelCase {
    const char* name;
    int tag;
    QStringList extensions;
    const char* instructions; // the alert before the panel, if any
};

class OpenPanelTest : public ImportExportFixture, public ::testing::WithParamInterface<OpenPanelCase> { };

TEST_P(OpenPanelTest, OffersTheTagsFileTypesAfterItsInstructions)
{
    const OpenPanelCase& testCase = GetParam();
    if (testCase.instructions != nullptr) {
        // "No" ends the command before any panel.
        alerts.answerNext(kAlertAlternateReturn);
        controller->importSelectedFile(testCase.tag);
        ASSERT_EQ(alerts.alerts().size(), 1);
        EXPECT_EQ(alerts.alerts().first().title, QStringLiteral("Tessarin Dadi"));
        EXPECT_EQ(alerts.alerts().first().message, QString::fromUtf8(testCase.instructions));
        EXPECT_EQ(alerts.alerts().first().defaultButton, QStringLiteral("Yes"));
        EXPECT_EQ(alerts.alerts().first().alternateButton, QStringLiteral("No"));
        EXPECT_TRUE(panels.requests.isEmpty());
    }
    controller->importSelectedFile(testCase.tag); // the panel is cancelled
    ASSERT_EQ(panels.requests.size(), 1);
    EXPECT_FALSE(panels.requests.first().save);
    EXPECT_EQ(panels.requests.first().extensions, testCase.extensions);
    settle();
    EXPECT_FALSE(shown.contains(QStringLiteral("mImportedItemsPanel")));
}

const char kWalletText[] =
    "You would need to modify your eWallet TXT file to Import into Tessarin. Open your eWallet export file in a text "
    "editor like Notepad or TextEdit. Add a colon \":\" after each field label (eg. Credit card number). Then save the "
    "file (keep the file type as TXT). Now import it into Tessarin. Are you ready to perform the eWallet TXT import?";
const char k1PasswordText[] =
    "To import a 1Password TXT file, open 1Password, go to File > Export All Text File. Uncheck the following fields: "
    "contentsHash, tags, securityLevel. Are you ready to perform the 1Password TXT import?";

INSTANTIATE_TEST_SUITE_P(Tags, OpenPanelTest,
    ::testing::Values(OpenPanelCase{"qrf_1060", 1060, {"qrf", "zip"}, nullptr},
        OpenPanelCase{"csv_1061", 1061, {"csv"}, nullptr}, OpenPanelCase{"cryptinfo_1062", 1062, {"txt"}, nullptr},
        OpenPanelCase{"ewallet_1063", 1063, {"txt"}, kWalletText},
        OpenPanelCase{"mobilesafe_1064", 1064, {"txt"}, nullptr},
        OpenPanelCase{"topsecret_1065", 1065, {"txt"}, nullptr}, OpenPanelCase{"yaps_1066", 1066, {"txt"}, nullptr},
        OpenPanelCase{"onepassword_1068", 1068, {"txt"}, k1PasswordText},
        OpenPanelCase{"restore_109_any_file", 109, {}, nullptr}),
    [](const ::testing::TestParamInfo<OpenPanelCase>& testCase) { return std::string(testCase.param.name); });

TEST_F(ImportExportFixture, TheKeychainImportOpensNoPanelAndCountsTheNamesItRead)
{
    secrets.keyringItems = {
        {QStringLiteral("Mail"),
            {{"xdg:schema", "org.gnome.keyring.NetworkPassword"}, {"user", "anna"}, {"server", "mail.example.org"}},
            QByteArray("m41l")},
        {QStringLiteral("Notes"), {{"service", "notes"}, {"account", "ben"}}, QByteArray("n0tes")},
    };
    script["mImportedItemsPanel"] = {readImportedItems()};
    const qsizetype before = facade().numberOfRecords();
    controller->importSelectedFile(kImportKeychainMenuItemTag);
    settle();
    EXPECT_TRUE(panels.requests.isEmpty());
    EXPECT_EQ(facade().numberOfRecords(), before + 2);
    EXPECT_EQ(importedLabel, QStringLiteral("2 items were imported"));
    EXPECT_EQ(sorted(importedNames), (QStringList{"Mail", "Notes"}));
    EXPECT_TRUE(controller->mImportedItems().isEmpty());
}

// --- Where a chosen file goes ---

TEST_F(ImportExportFixture, APlainQRFFileImportsWithoutAskingAndThePanelCountsTheNames)
{
    const QString path = exportedQRF(QStringLiteral("plain"), QString());
    // A duplicate already stored, which the check after the panel offers to remove.
    QVariantMap copy = data->storedRecord(GuiFixture::recordTitles().first());
    copy.remove(kRecordUniqueID);
    ASSERT_EQ(facade().addNewItem(copy), FacadeResult::Success);
    ASSERT_GT(controller->deDupeIndexes().count(), 0);
    script["mImportedItemsPanel"] = {readImportedItems()};
    importChosen(kImportQRFMenuItemTag, path);
    EXPECT_FALSE(shown.contains(QStringLiteral("mqrfImportPasswordPanel")));
    EXPECT_EQ(importedLabel, QStringLiteral("6 items were imported"));
    EXPECT_EQ(sorted(importedNames), sorted(GuiFixture::recordTitles()));
    EXPECT_EQ(facade().numberOfRecords(), 13);
    // Closing the panel emptied the names and ran the duplicate check, whose sheet offered the copies.
    EXPECT_TRUE(controller->mImportedItems().isEmpty());
    EXPECT_TRUE(shown.contains(QStringLiteral("mDedupeItems"))) << shown.join(u',').toStdString();
}

TEST_F(ImportExportFixture, AnEncipheredQRFFileAsksUntilItsPasswordAndCancelImportsNothing)
{
    const QString path = exportedQRF(QStringLiteral("protected"), kExportPassword);
    // Cancel: nothing imported, no panel.
    importChosen(kImportQRFMenuItemTag, path);
    EXPECT_TRUE(shown.contains(QStringLiteral("mqrfImportPasswordPanel")));
    EXPECT_FALSE(shown.contains(QStringLiteral("mImportedItemsPanel")));
    EXPECT_EQ(facade().numberOfRecords(), 6);
    EXPECT_TRUE(alerts.alerts().isEmpty());

    // A wrong password keeps the panel up with the message; the right one imports.
    shown.clear();
    script["mqrfImportPasswordPanel"] = {typeAndOK(QStringLiteral("mqrfImportPasswordField"), QStringLiteral("wrong")),
        typeAndOK(QStringLiteral("mqrfImportPasswordField"), kExportPassword)};
    script["mImportedItemsPanel"] = {readImportedItems()};
    importChosen(kImportQRFMenuItemTag, path);
    EXPECT_EQ(messages(), QStringList{kWrongPassword});
    EXPECT_EQ(shown.count(QStringLiteral("mqrfImportPasswordPanel")), 2);
    EXPECT_EQ(importedLabel, QStringLiteral("6 items were imported"));
    EXPECT_EQ(facade().numberOfRecords(), 12);
    EXPECT_TRUE(controller->importExportPanels().mqrfImportPasswordField->text().isEmpty());
}

TEST_F(ImportExportFixture, AZippedExportIsUnpackedPrivatelyImportedAndItsFolderRemoved)
{
    const QString zip = exportedZip(QStringLiteral("a.zip"), kExportPassword);
    script["mqrfImportPasswordPanel"] = {typeAndOK(QStringLiteral("mqrfImportPasswordField"), kExportPassword)};
    QStringList unpackedDuringImport;
    script["mImportedItemsPanel"] = {readImportedItems()};
    script["mqrfImportPasswordPanel"].push_front([&](ExchangePanel& panel) {
        unpackedDuringImport = QDir(Paths::temporaryFolder()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        typeAndOK(QStringLiteral("mqrfImportPasswordField"), kExportPassword)(panel);
    });
    importChosen(kImportQRFMenuItemTag, zip);
    EXPECT_EQ(importedLabel, QStringLiteral("6 items were imported"));
    ASSERT_EQ(unpackedDuringImport.size(), 1);
    EXPECT_TRUE(unpackedDuringImport.first().startsWith(QStringLiteral("qrf-import-")));
    EXPECT_TRUE(QDir(Paths::temporaryFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
    // Nothing was unpacked beside the database.
    EXPECT_FALSE(QFileInfo::exists(
        QDir(QFileInfo(facade().databaseFilePathForUser(facade().getCurrentUser(), nullptr)).absolutePath())
            .filePath(QStringLiteral("a"))));
}

TEST_F(ImportExportFixture, ACancelledZippedImportRemovesItsFolderToo)
{
    importChosen(kImportQRFMenuItemTag, exportedZip(QStringLiteral("b.zip"), kExportPassword));
    EXPECT_TRUE(shown.contains(QStringLiteral("mqrfImportPasswordPanel")));
    EXPECT_EQ(facade().numberOfRecords(), 6);
    EXPECT_TRUE(QDir(Paths::temporaryFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
}

TEST_F(ImportExportFixture, AnotherFileUnderTheQRFTagIsIgnoredWithoutAPanel)
{
    importChosen(kImportQRFMenuItemTag, written(QStringLiteral("a.txt"), "CryptInfo Export\nUser: u\n"));
    EXPECT_EQ(facade().numberOfRecords(), 6);
    EXPECT_TRUE(alerts.alerts().isEmpty());
    EXPECT_FALSE(shown.contains(QStringLiteral("mImportedItemsPanel")));
}

// An archive that does not unpack (not an archive, more than an export can hold, no export inside) is refused with
// its reason before any password is asked, and leaves nothing behind.
struct RefusedArchiveCase {
    const char* name;
    const char* fileName;
    std::function<bool(const QString& path)> write;
    QString message;
};

void PrintTo(const RefusedArchiveCase& testCase, std::ostream* out)
{
    *out << testCase.name;
}

bool writeNotAnArchive(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write("not a zip archive") > 0;
}

// One entry whose header says it inflates past what an export can hold (a small archive can inflate a thousandfold).
bool writeArchiveBomb(const QString& path)
{
    ziptest::Entry bomb = ziptest::file("data.sqrf", QByteArray(1000, 'z'));
    bomb.declaredSize = ZipArchive::kExportArchiveBytes + 1;
    return ziptest::writeArchive(path, {bomb});
}

class RefusedArchiveTest : public ImportExportFixture, public ::testing::WithParamInterface<RefusedArchiveCase> { };

TEST_P(RefusedArchiveTest, SaysWhyBeforeAnyPasswordIsAsked)
{
    const QString path = file(QString::fromLatin1(GetParam().fileName));
    ASSERT_TRUE(GetParam().write(path));
    importChosen(kImportQRFMenuItemTag, path);
    EXPECT_EQ(messages(), QStringList{GetParam().message});
    for (const char* panel :
        {"importSQRFPasswordPanel", "mqrfImportPasswordPanel", "mImportedItemsPanel", "mImportedSQRFItemsPanel"})
        EXPECT_FALSE(shown.contains(QString::fromLatin1(panel))) << panel;
    EXPECT_EQ(facade().numberOfRecords(), 6);
    EXPECT_TRUE(QDir(Paths::temporaryFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Archives, RefusedArchiveTest,
    ::testing::Values(RefusedArchiveCase{"ZippedQRFNotAnArchive", "broken.zip", writeNotAnArchive,
                          ZipArchive::importRefusal(ZipArchive::Result::NotAnArchive)},
        RefusedArchiveCase{"ZippedQRFPastTheLimit", "bomb.zip", writeArchiveBomb,
            ZipArchive::importRefusal(ZipArchive::Result::EntryTooLarge)},
        RefusedArchiveCase{"SQRFNotAnArchive", "broken.sqrf.zip", writeNotAnArchive,
            ZipArchive::importRefusal(ZipArchive::Result::NotAnArchive)},
        RefusedArchiveCase{"SQRFPastTheLimit", "bomb.sqrf.zip", writeArchiveBomb,
            ZipArchive::importRefusal(ZipArchive::Result::EntryTooLarge)},
        RefusedArchiveCase{"SQRFWithoutAnExport", "empty.sqrf.zip",
            [](const QString& path) { return ziptest::writeArchive(path, {ziptest::file("other.txt", "hello")}); },
            QStringLiteral("The file cannot be imported: it holds no readable export.")}),
    [](const ::testing::TestParamInfo<RefusedArchiveCase>& testCase) { return std::string(testCase.param.name); });

struct TextImportCase {
    const char* name;
    int tag;
    const char* text;
    const char* title; // "Field 1" of the imported record
};

class TextImportTest : public ImportExportFixture, public ::testing::WithParamInterface<TextImportCase> { };

// Each tag reads its own export's format: a text of another kind would not give this record.
TEST_P(TextImportTest, TheTagsReaderTakesItsExport)
{
    const TextImportCase& testCase = GetParam();
    alerts.answerNext(kAlertDefaultReturn); // "Yes" to an instruction alert; unused otherwise
    script["mImportedItemsPanel"] = {readImportedItems()};
    importChosen(testCase.tag, written(QStringLiteral("export.txt"), testCase.text));
    EXPECT_EQ(importedLabel, QStringLiteral("1 items were imported"));
    EXPECT_EQ(importedNames, QStringList{QString::fromUtf8(testCase.title)});
}

INSTANTIATE_TEST_SUITE_P(Kinds, TextImportTest,
    ::testing::Values(
        TextImportCase{"cryptinfo_1062", 1062, "CryptInfo Export\r\nMy Bank\r\nUser: a1\r\nPassword: a2\r\n", "a1"},
        TextImportCase{"ewallet_1063", 1063, "Category: Banking\r\n\r\nCard Name: a1\r\nNumber: a2\r\n", "a1"},
        TextImportCase{"mobilesafe_1064", 1064, "Mobile AM Export:\r\nMy Bank\r\nUser: a1\r\nPassword: a2\r\n", "a1"},
        TextImportCase{"topsecret_1065", 1065, "x,y,z\r\n", "x"},
        TextImportCase{"yaps_1066", 1066, "#Yaps Data\r\n#a1,a2,a3\r\n", "a2"},
        TextImportCase{"onepassword_1068", 1068, "Title\tUsername\tPassword\tURL\tNotes\r\na1\ta2\ta3\r\n", "a1"}),
    [](const ::testing::TestParamInfo<TextImportCase>& testCase) { return std::string(testCase.param.name); });

TEST_F(ImportExportFixture, TheCSVTagReadsACommaSeparatedExport)
{
    const QString path = file(QStringLiteral("all.csv"));
    ASSERT_EQ(FacadeExchange(facade()).exportAsCSVFile(nullptr, true, path), FacadeExchange::kSuccess);
    script["mImportedItemsPanel"] = {readImportedItems()};
    importChosen(kImportCSVMenuItemTag, path);
    EXPECT_EQ(importedLabel, QStringLiteral("6 items were imported"));
    EXPECT_EQ(sorted(importedNames), sorted(GuiFixture::recordTitles()));
}

// --- CSV files of other layouts, older exports and the export's own round trip ---

// Files the CSV command must not read as its own export: whatever it took from them would put values where nobody
// finds them (the column titles as a record, the first column as record types, a password read as the date).
struct OtherLayoutCase {
    const char* name;
    QByteArray bytes;
};

void PrintTo(const OtherLayoutCase& testCase, std::ostream* out)
{
    *out << testCase.name;
}

class OtherLayoutCSVTest : public ImportExportFixture, public ::testing::WithParamInterface<OtherLayoutCase> { };

TEST_P(OtherLayoutCSVTest, IsRefusedBeforeAnythingIsStoredNamingTheLayoutsAndCommands)
{
    const QVariantList records = facade().mItems();
    const QVariantList types = facade().types();
    const QVariantList categories = facade().categories();
    const QByteArray stored = databaseBytes();
    importChosen(kImportCSVMenuItemTag, written(QStringLiteral("passwords.csv"), GetParam().bytes));

    EXPECT_EQ(facade().mItems(), records);
    EXPECT_EQ(facade().types(), types);
    EXPECT_EQ(facade().categories(), categories);
    EXPECT_EQ(databaseBytes(), stored);
    EXPECT_FALSE(shown.contains(QStringLiteral("mImportedItemsPanel")));
    const QStringList said = messages();
    ASSERT_EQ(said.size(), 1);
    // The layout the command reads, where it comes from, and every command that reads another program's export.
    for (const char* part : {"Tessarin Export File", "File > Export > CSV File…", "File > Import > CSV File…",
             "CryptInfo…", "eWallet…", "MobileSafe…", "TopSecret…", "YAPS…", "1Password…", "Nothing was imported."})
        EXPECT_TRUE(said.first().contains(QString::fromUtf8(part))) << part << " in " << said.first().toStdString();
    // A command's ellipsis never runs into a sentence's full stop.
    EXPECT_FALSE(said.first().contains(QStringLiteral("\u2026."))) << said.first().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Files, OtherLayoutCSVTest,
    ::testing::Values(
        // As browsers and other password managers write their exports: a line of column titles, values quoted
        // where they hold a comma, a quote or a line break (LF inside the quotes), UTF-8 text.
        OtherLayoutCase{"browserExport",
            "name,url,username,password,note\r\n"
            "Bank,https://bank.example/login,marta.keller,Zuckerst\xC3\xBC"
            "ck-44,\"Erste Zeile\nzweite, "
            "\"\"zitiert\"\"\"\r\n"
            "Mail,https://mail.example,m.keller@example.org,\"Pass,word\",\r\n"},
        // This application's columns without the header line that marks its export.
        OtherLayoutCase{"ownColumnsWithoutTheHeaderLine",
            "Bank,marta.keller,Zuckerst\xC3\xBC"
            "ck-44,,,,,,,,\"March 05,2004\",note,Home\r\n"}),
    [](const ::testing::TestParamInfo<OtherLayoutCase>& testCase) { return std::string(testCase.param.name); });

// Files in the export's own layout: as earlier versions wrote them (CR line ends), with LF line breaks inside
// quoted values, and with a value in the date column that is no date.
struct OwnLayoutCase {
    const char* name;
    QByteArray bytes;
    QStringList fields; // Fields 1 to 9 of the one record
    QString date; // Field 10 as stored, or the day ("yyyy-MM-dd") it names
    QString note; // as the record's dictionary gives it (line breaks as LF)
};

void PrintTo(const OwnLayoutCase& testCase, std::ostream* out)
{
    *out << testCase.name;
}

class OwnLayoutCSVTest : public ImportExportFixture, public ::testing::WithParamInterface<OwnLayoutCase> { };

TEST_P(OwnLayoutCSVTest, ImportsEveryValueWhereItBelongs)
{
    const OwnLayoutCase& testCase = GetParam();
    script["mImportedItemsPanel"] = {readImportedItems()};
    importChosen(kImportCSVMenuItemTag, written(QStringLiteral("export.csv"), testCase.bytes));
    EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(importedLabel, QStringLiteral("1 items were imported"));
    const QList<QVariantMap> records = recordsTitled(testCase.fields.first());
    ASSERT_EQ(records.size(), 1);
    const QVariantMap& record = records.first();
    for (int i = 0; i < testCase.fields.size(); ++i)
        EXPECT_EQ(record.value(fieldKey(i)).toString(), testCase.fields.at(i)) << "Field " << i + 1;
    EXPECT_TRUE(record.value(fieldKey(9)).toString().startsWith(testCase.date))
        << record.value(fieldKey(9)).toString().toStdString();
    EXPECT_EQ(record.value(kRecordNote).toString(), testCase.note);
    const QVariantMap category =
        facade().getFullCategoryForUID(record.value(kRecordCategoryUID).toString()).value_or(QVariantMap());
    EXPECT_EQ(category.value(kItemName).toString(), QStringLiteral("Büro"));
}

INSTANTIATE_TEST_SUITE_P(Files, OwnLayoutCSVTest,
    ::testing::Values(OwnLayoutCase{"olderExportWithCROnlyLineEnds",
                          "Tessarin Export File\rBank,marta.keller,\"Zucker,st\xC3\xBC"
                          "ck\",,,,,,,,\"March 05,2004\","
                          "\"Erste Zeile\rzweite\",B\xC3\xBC"
                          "ro\r",
                          {QStringLiteral("marta.keller"), QStringLiteral("Zucker,stück")},
                          QStringLiteral("2004-03-05"), QStringLiteral("Erste Zeile\nzweite")},
        OwnLayoutCase{"lineFeedsInsideQuotedValues",
            "Tessarin Export File\r\nBank,marta.keller,\"a\nb\",,,,,,,,,\"Erste Zeile\n\nletzte\",B\xC3\xBC"
            "ro\r\n",
            {QStringLiteral("marta.keller"), QStringLiteral("a\rb")}, QString(),
            QStringLiteral("Erste Zeile\n\nletzte")},
        OwnLayoutCase{"dateColumnHoldingNoDate",
            "Tessarin Export File\r\nBank,marta.keller,,,,,,,,,Zuckerst\xC3\xBC"
            "ck-44,note,B\xC3\xBC"
            "ro\r\n",
            {QStringLiteral("marta.keller")}, QStringLiteral("Zuckerstück-44"), QStringLiteral("note")}),
    [](const ::testing::TestParamInfo<OwnLayoutCase>& testCase) { return std::string(testCase.param.name); });

// What the CSV export command writes, the CSV import command reads back: every value of every record, in the
// record's type and category, however it is written.
TEST_F(ImportExportFixture, TheCSVExportComesBackThroughTheImportWithEveryValue)
{
    QString categoryUID;
    ASSERT_EQ(facade().addCategory(QStringLiteral("Büro, \"Zweig\""), &categoryUID), FacadeResult::Success);
    QVariantMap type{{kItemName, QStringLiteral("Kontö \"Typ\", neu")}, {kItemIconID, 5}};
    for (int i = 0; i < 10; ++i)
        type.insert(
            fieldKey(i), QVariantMap{{kFieldName, QStringLiteral("Label %1").arg(i + 1)}, {kFieldMask, i == 2}});
    QString typeUID;
    ASSERT_EQ(facade().addType(type, &typeUID), FacadeResult::Success);
    const auto record = [&](const QStringList& fields, const QString& date, const QString& note) {
        QVariantMap added{{kRecordTypeUID, typeUID}, {kRecordCategoryUID, categoryUID}, {kRecordNote, note}};
        for (int i = 0; i < 9; ++i)
            added.insert(fieldKey(i), fields.value(i));
        added.insert(fieldKey(9), date);
        return added;
    };
    const QList<QVariantMap> tricky{
        record({QStringLiteral("Konto, \"Haupt\" €"), QStringLiteral("marta.keller"), QStringLiteral("Zuckerstück-44"),
                   QStringLiteral("a,b"), QStringLiteral("  spaced  "), QStringLiteral("line1\rline2"),
                   QStringLiteral("\""), QString(), QStringLiteral("𝔘 🔑")},
            QStringLiteral("2024-02-29 13:45:00 +0100"), QStringLiteral("Erste Zeile\nZweite, \"Zeile\"\n\nletzte")),
        record({QStringLiteral("Datum ohne Datum")}, QStringLiteral("sometime soon"), QString()),
    };
    for (const QVariantMap& each : tricky)
        ASSERT_EQ(facade().addNewItem(each), FacadeResult::Success);

    const QString path = file(QStringLiteral("all.csv"));
    panels.answerNext(path);
    controller->exportSelectedFile(kExportCSVTag);
    EXPECT_EQ(messages(), QStringList{"Export completed successfully."});
    QFile exported(path);
    ASSERT_TRUE(exported.open(QIODevice::ReadOnly));
    const QByteArray bytes = exported.readAll();
    // Every line end, inside quoted values too, is CR LF: this platform's tools see the lines.
    EXPECT_TRUE(bytes.startsWith("Tessarin Export File\r\n"));
    EXPECT_TRUE(bytes.endsWith("\r\n"));
    EXPECT_EQ(bytes.count('\r'), bytes.count("\r\n"));
    EXPECT_EQ(bytes.count('\n'), bytes.count("\r\n"));

    script["mImportedItemsPanel"] = {readImportedItems()};
    importChosen(kImportCSVMenuItemTag, path);
    EXPECT_EQ(importedLabel, QStringLiteral("8 items were imported"));
    for (const QVariantMap& original : tricky) {
        const QString title = original.value(fieldKey(0)).toString();
        SCOPED_TRACE(title.toStdString());
        const QList<QVariantMap> copies = recordsTitled(title);
        ASSERT_EQ(copies.size(), 2);
        for (const QVariantMap& copy : copies) {
            for (int i = 0; i < 9; ++i)
                EXPECT_EQ(copy.value(fieldKey(i)).toString(), original.value(fieldKey(i)).toString())
                    << "Field " << i + 1;
            EXPECT_EQ(copy.value(kRecordNote).toString(), original.value(kRecordNote).toString());
            EXPECT_EQ(copy.value(kRecordTypeUID).toString(), typeUID);
            EXPECT_EQ(copy.value(kRecordCategoryUID).toString(), categoryUID);
        }
    }
    // The date travels as its day; a text that is no date, as it stands.
    const auto dates = [&](const QString& title) {
        QStringList found;
        for (const QVariantMap& each : recordsTitled(title))
            found << each.value(fieldKey(9)).toString();
        return found;
    };
    for (const QString& date : dates(tricky.at(0).value(fieldKey(0)).toString()))
        EXPECT_TRUE(date.startsWith(QStringLiteral("2024-02-29"))) << date.toStdString();
    EXPECT_EQ(dates(QStringLiteral("Datum ohne Datum")), (QStringList{"sometime soon", "sometime soon"}));
}

// --- Restore ---

TEST_F(ImportExportFixture, RestoreAnsweredNoLeavesTheDatabaseAsItWas)
{
    const QString path = exportedQRF(QStringLiteral("backup"), kExportPassword);
    const QByteArray before = databaseBytes();
    importChosen(kRestoreMenuItemTag, path);
    ASSERT_EQ(alerts.alerts().size(), 1);
    const FakeAlertPresenter::Alert question = alerts.alerts().first();
    EXPECT_EQ(question.title, QStringLiteral("Tessarin Dadi"));
    EXPECT_EQ(question.message, kRestoreQuestion);
    EXPECT_EQ(question.defaultButton, QStringLiteral("No"));
    EXPECT_EQ(question.otherButton, QStringLiteral("Yes"));
    EXPECT_FALSE(shown.contains(QStringLiteral("mqrfImportPasswordPanel")));
    EXPECT_EQ(databaseBytes(), before);
    EXPECT_FALSE(controller->mIsRestore());
}

TEST_F(ImportExportFixture, RestoreWithTheRightPasswordBringsTheFilesRecordsAndNoPanel)
{
    const QString path = exportedQRF(QStringLiteral("backup"), kExportPassword);
    const QStringList titles = storedTitles();
    ASSERT_EQ(
        facade().removeItemAtIndex(itemIndexOf(GuiFixture::recordTitles().first()), false), FacadeResult::Success);
    ASSERT_EQ(facade().numberOfRecords(), 5);
    alerts.answerNext(kAlertOtherReturn); // Yes
    script["mqrfImportPasswordPanel"] = {typeAndOK(QStringLiteral("mqrfImportPasswordField"), QStringLiteral("no")),
        typeAndOK(QStringLiteral("mqrfImportPasswordField"), kExportPassword)};
    importChosen(kRestoreMenuItemTag, path);
    EXPECT_EQ(messages(), (QStringList{kRestoreQuestion, kWrongPassword}));
    EXPECT_EQ(storedTitles(), titles);
    EXPECT_FALSE(shown.contains(QStringLiteral("mImportedItemsPanel")));
    EXPECT_FALSE(controller->mIsRestore());
}

TEST_F(ImportExportFixture, RestoreCancelledOrFromAnUnreadableFileChangesNothing)
{
    const QString path = exportedQRF(QStringLiteral("backup"), kExportPassword);
    const QByteArray before = databaseBytes();
    alerts.answerNext(kAlertOtherReturn);
    importChosen(kRestoreMenuItemTag, path); // its password panel is cancelled
    EXPECT_TRUE(shown.contains(QStringLiteral("mqrfImportPasswordPanel")));
    EXPECT_EQ(databaseBytes(), before);
    EXPECT_EQ(messages(), QStringList{kRestoreQuestion});

    alerts.answerNext(kAlertOtherReturn);
    // A file that is gone by the time it is read.
    importChosen(kRestoreMenuItemTag, file(QStringLiteral("gone.qrf")));
    EXPECT_EQ(databaseBytes(), before);
    EXPECT_EQ(messages().last(), QStringLiteral("The database could not be restored. Nothing was changed."));
    EXPECT_FALSE(shown.contains(QStringLiteral("mImportedItemsPanel")));
}

// --- sQRF archives ---

class SQRFImportFixture : public ImportExportFixture {
protected:
    // An archive of the whole database made while the stored account identifier is `account` (none: no account).
    QString archive(const QString& account)
    {
        if (account.isEmpty())
            store().removeObjectForKey(QStringLiteral("uuid"));
        else
            store().setObject(account, QStringLiteral("uuid"));
        EXPECT_EQ(FacadeExchange(facade()).exportAsQRFFile(
                      nullptr, true, file(QStringLiteral("a")), kExportPassword, FacadeExchange::kSQRFArchive),
            FacadeExchange::kSuccess);
        return file(QStringLiteral("a.sqrf.zip"));
    }
    PanelStep readOverwriteBox()
    {
        return [this](ExchangePanel& panel) {
            const auto* box = panel.findChild<QCheckBox*>(QStringLiteral("btnOverwrite"));
            overwriteShown = !box->isHidden();
            overwriteTicked = box->isChecked();
            typeAndOK(QStringLiteral("txtSqrfPassword"), kExportPassword)(panel);
        };
    }
    bool overwriteShown = false;
    bool overwriteTicked = false;
};

TEST_F(SQRFImportFixture, AnArchiveOfTheSignedInAccountOffersOverwriteTicked)
{
    const QString path = archive(QStringLiteral("account-1"));
    // The import stamps what it writes with the current whole second; records stored earlier in that second count
    // as newer and would be kept.
    waitForTheNextWholeSecond();
    script["importSQRFPasswordPanel"] = {readOverwriteBox()};
    importChosen(kImportQRFMenuItemTag, path);
    EXPECT_TRUE(overwriteShown);
    EXPECT_TRUE(overwriteTicked);
    // Overwrite: the records with a UID came back onto themselves.
    const QVariantMap summary = controller->mImportedSQRFItems();
    const int updated = summary.value(SQRFImportSummary::kRecordsUpdated).toInt();
    const int added = summary.value(SQRFImportSummary::kRecordsAdded).toInt();
    EXPECT_GT(updated, 0);
    EXPECT_EQ(facade().numberOfRecords(), 6 + added);
    EXPECT_TRUE(shown.contains(QStringLiteral("mImportedSQRFItemsPanel")));
    EXPECT_FALSE(shown.contains(QStringLiteral("mqrfImportPasswordPanel")));
    EXPECT_TRUE(QDir(Paths::temporaryFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
}

TEST_F(SQRFImportFixture, AnArchiveOfAnotherAccountOrNoneMergesWithoutTheBox)
{
    for (const QString& maker : {QStringLiteral("someone-else"), QString()}) {
        const QString path = archive(maker);
        store().setObject(QStringLiteral("account-1"), QStringLiteral("uuid"));
        const qsizetype before = facade().numberOfRecords();
        script["importSQRFPasswordPanel"] = {readOverwriteBox()};
        importChosen(kImportQRFMenuItemTag, path);
        EXPECT_FALSE(overwriteShown);
        EXPECT_FALSE(overwriteTicked);
        EXPECT_EQ(facade().numberOfRecords(), before * 2);
        QFile::remove(path);
    }
}

// A merge the database took but could not save is told as such, never shown as a summary of success.
TEST_F(SQRFImportFixture, AFailedClosingSaveSaysSoInPlaceOfTheSummary)
{
    const QString path = archive(QString());
    script["importSQRFPasswordPanel"] = {typeAndOK(QStringLiteral("txtSqrfPassword"), kExportPassword)};
    DBFileSetFaultHookForTesting([](DBFileStep step, const std::string& file) {
        return step == DBFileStep::Write && file.find(".td-temp.") != std::string::npos ? EIO : 0;
    });
    importChosen(kImportQRFMenuItemTag, path);
    DBFileSetFaultHookForTesting({});
    EXPECT_EQ(messages(),
        QStringList{"The imported items could not be saved to the database. They stay in the list and are saved with "
                    "the next change that can be saved."});
    QApplication::processEvents();
    EXPECT_FALSE(shown.contains(QStringLiteral("mImportedSQRFItemsPanel")));
}

TEST_F(SQRFImportFixture, AWrongPasswordKeepsThePanelAndCancelClosesTheArchive)
{
    const QString path = archive(QString());
    script["importSQRFPasswordPanel"] = {typeAndOK(QStringLiteral("txtSqrfPassword"), QStringLiteral("wrong"))};
    importChosen(kImportQRFMenuItemTag, path);
    EXPECT_EQ(messages(), QStringList{kWrongPassword});
    EXPECT_EQ(shown.count(QStringLiteral("importSQRFPasswordPanel")), 2); // then cancelled
    EXPECT_EQ(facade().numberOfRecords(), 6);
    EXPECT_FALSE(shown.contains(QStringLiteral("mImportedSQRFItemsPanel")));
    EXPECT_TRUE(QDir(Paths::temporaryFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
}

TEST(ImportedSQRFItemsPanel, ShowsTheSummaryInFiveRowsAndTheRefusalsUnderIt)
{
    ImportExportPanels panels(nullptr);
    QVariantMap summary;
    const char* keys[] = {"RI", "RA", "RU", "AI", "AA", "AU", "CI", "CA", "CU", "TI", "TA", "TU", "II", "IA", "IU"};
    int value = 1;
    for (const char* key : keys)
        summary.insert(QString::fromLatin1(key), QString::number(value++));
    panels.fillSQRFSummary(summary);
    const QTableWidget& table = *panels.mImportedSQRFItemsTable;
    ASSERT_EQ(table.rowCount(), 5);
    ASSERT_EQ(table.columnCount(), 4);
    const QStringList rows{"Records", "Attachments", "Categories", "Types", "User Icons"};
    for (int row = 0; row < 5; ++row) {
        EXPECT_EQ(table.item(row, 0)->text(), rows.at(row));
        for (int column = 1; column < 4; ++column)
            EXPECT_EQ(table.item(row, column)->text(), QString::number(row * 3 + column)) << row << "," << column;
    }
    EXPECT_TRUE(panels.mImportedSQRFRefusedLabel->isHidden());

    summary.insert(QStringLiteral("RX"), QStringLiteral("2"));
    summary.insert(QStringLiteral("IX"), QStringLiteral("1"));
    panels.fillSQRFSummary(summary);
    EXPECT_FALSE(panels.mImportedSQRFRefusedLabel->isHidden());
    EXPECT_EQ(panels.mImportedSQRFRefusedLabel->text(), QStringLiteral("3 items in the file could not be imported."));

    summary.remove(QStringLiteral("RX"));
    panels.fillSQRFSummary(summary);
    EXPECT_EQ(panels.mImportedSQRFRefusedLabel->text(), QStringLiteral("1 item in the file could not be imported."));
}

// --- Export ---

class ExportFixture : public ImportExportFixture {
protected:
    void SetUp() override
    {
        ImportExportFixture::SetUp();
        showntoast::clear();
    }
    void TearDown() override
    {
        showntoast::dismiss();
        ImportExportFixture::TearDown();
    }
    static QString toast() { return showntoast::text(); }
    // The export password sheet's OK with kExportPassword typed twice.
    static void confirmExportPassword(ExchangePanel& panel)
    {
        panel.findChild<QLineEdit*>(QStringLiteral("mqrfExportNewPasswordField"))->setText(kExportPassword);
        panel.findChild<QLineEdit*>(QStringLiteral("mqrfExportConfirmPasswordField"))->setText(kExportPassword);
        panel.okButton()->click();
    }
    // Ticks the record's row in selection mode, as its check box does.
    void tick(const QString& title)
    {
        if (!controller->recordBrowser().isRecordsInEditState())
            controller->setEditingRecordsList(true);
        QVariantMap record;
        ASSERT_EQ(facade().propertiesofItem(itemIndexOf(title), &record), FacadeResult::Success);
        const std::optional<TKIndexSet> list = controller->recordBrowser().itemsForDiscriptionTable(false);
        ASSERT_TRUE(list.has_value());
        TSNRecordListCellView cell;
        cell.setRecordDictionary(record, int(list->indeces().indexOf(itemIndexOf(title))));
        controller->recordListCellView(&cell, true);
        ASSERT_EQ(controller->recordBrowser().tickedRecords().size(), 1);
    }
    // Gives the first record an attachment file.
    void attachToARecord()
    {
        const QString title = GuiFixture::recordTitles().first();
        const QString attachment = written(QStringLiteral("scan.txt"), "scan");
        QVariantMap record = data->storedRecord(title);
        record.insert(kKeyAttachment,
            QVariantMap{{kAttachmentName, QStringLiteral("scan.txt")}, {kAttachmentPath, attachment},
                {kAttachmentSize, QStringLiteral("4")}});
        ASSERT_EQ(facade().replaceItem(record, itemIndexOf(title), false), FacadeResult::Success);
        ASSERT_TRUE(facade().anyRecordHasAtachementinIndexes(nullptr));
    }
    struct BoxState {
        bool present = false;
        bool hidden = false;
        bool enabled = false;
        bool ticked = false;
    };
    // The attachments box as the save panel shows it (cancelled).
    BoxState boxWhileSaving(int tag)
    {
        BoxState state;
        panels.whileShown = [&](QWidget* accessory) {
            if (accessory == nullptr)
                return;
            const auto* box = accessory->findChild<QCheckBox*>(QStringLiteral("mExportAttachments"));
            state = {true, box->isHidden(), box->isEnabled(), box->isChecked()};
        };
        controller->exportSelectedFile(tag);
        panels.whileShown = nullptr;
        return state;
    }
};

TEST_F(ExportFixture, TheSavePanelsAttachmentsBoxFollowsTheTag)
{
    const BoxState withoutAttachments = boxWhileSaving(kExportQRFTag);
    EXPECT_TRUE(withoutAttachments.present);
    EXPECT_FALSE(withoutAttachments.hidden);
    EXPECT_FALSE(withoutAttachments.enabled);
    EXPECT_FALSE(withoutAttachments.ticked);
    attachToARecord();
    const BoxState qrf = boxWhileSaving(kExportQRFTag);
    EXPECT_FALSE(qrf.hidden);
    EXPECT_TRUE(qrf.enabled);
    EXPECT_TRUE(qrf.ticked);
    const BoxState plain = boxWhileSaving(1071);
    EXPECT_TRUE(plain.hidden);
    EXPECT_FALSE(plain.ticked);
    const BoxState csv = boxWhileSaving(kExportCSVTag);
    EXPECT_FALSE(csv.enabled);
    EXPECT_FALSE(csv.ticked);
    const BoxState sqrf = boxWhileSaving(1073);
    EXPECT_FALSE(sqrf.present);
    ASSERT_EQ(panels.requests.size(), 5);
    EXPECT_EQ(panels.requests.at(1).extensions, QStringList{"zip"});
    EXPECT_EQ(panels.requests.at(3).extensions, QStringList{"csv"});
    EXPECT_TRUE(panels.requests.at(4).extensions.isEmpty());
    // The record-id check runs before the sQRF panel.
    EXPECT_EQ(countOfStep(QStringLiteral("checkRecordIDForExport")), 1);
    // A cancelled panel exports nothing and says nothing.
    EXPECT_TRUE(alerts.alerts().isEmpty());
    EXPECT_TRUE(QDir(homePath("files")).entryList(QDir::Files).size() == 1); // the attachment's source
}

// File › Export's qRF commands chosen from the menu, over a database with an attachment: the zip holds the
// attachment files (under "Files/") exactly when the person asked for them, and reads back the same way.
struct AttachmentsChoiceCase {
    const char* name;
    int tag;
    bool untickBox; // "Export attachments" unticked in the save panel
    bool attachmentsWritten;
};

class AttachmentsChoiceTest : public ExportFixture, public ::testing::WithParamInterface<AttachmentsChoiceCase> {
protected:
    // The archive's entries as paths inside it, folders ending in "/".
    QStringList entriesOf(const QString& archive)
    {
        const QString unpacked = file(QStringLiteral("unpacked"));
        EXPECT_EQ(ZipArchive::unzipIntoNewFolder(archive, unpacked), ZipArchive::Result::Ok);
        QStringList entries;
        for (QDirIterator it(unpacked, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
             it.hasNext();) {
            const QFileInfo found = it.nextFileInfo();
            entries << QDir(unpacked).relativeFilePath(found.filePath())
                    + (found.isDir() ? QStringLiteral("/") : QString());
        }
        entries.sort();
        return entries;
    }
    qsizetype recordsWithAttachment()
    {
        qsizetype count = 0;
        for (const QVariant& item : facade().mItems())
            count += item.toMap().contains(kKeyAttachment) ? 1 : 0;
        return count;
    }
};

TEST_P(AttachmentsChoiceTest, TheArchiveHoldsTheAttachmentsOnlyWhenAskedFor)
{
    const AttachmentsChoiceCase& testCase = GetParam();
    attachToARecord();
    const QString path = file(QStringLiteral("out.zip"));
    panels.answerNext(path);
    panels.whileShown = [&testCase](QWidget* accessory) {
        if (testCase.untickBox)
            accessory->findChild<QCheckBox*>(QStringLiteral("mExportAttachments"))->setChecked(false);
    };
    script["mqrfExportPasswordPanel"] = {confirmExportPassword};
    QAction* command = controller->mainWindow()->menuItemWithTag(testCase.tag);
    ASSERT_NE(command, nullptr);
    command->trigger();
    settle();
    panels.whileShown = nullptr;
    ASSERT_EQ(messages(), QStringList{QStringLiteral("Export completed successfully.")});

    const QStringList entries = entriesOf(path);
    EXPECT_TRUE(entries.contains(QStringLiteral("out.qrf"))) << entries.join(u',').toStdString();
    EXPECT_EQ(entries.contains(QStringLiteral("Files/")), testCase.attachmentsWritten)
        << entries.join(u',').toStdString();
    EXPECT_EQ(!entries.filter(QStringLiteral(".tfa")).isEmpty(), testCase.attachmentsWritten)
        << entries.join(u',').toStdString();

    // Read back into the database: the attachment comes with its record only when it went out.
    const qsizetype records = facade().numberOfRecords();
    script["mqrfImportPasswordPanel"] = {typeAndOK(QStringLiteral("mqrfImportPasswordField"), kExportPassword)};
    script["mImportedItemsPanel"] = {readImportedItems()};
    importChosen(kImportQRFMenuItemTag, path);
    EXPECT_EQ(facade().numberOfRecords(), records * 2);
    EXPECT_EQ(recordsWithAttachment(), testCase.attachmentsWritten ? 2 : 1);
}

INSTANTIATE_TEST_SUITE_P(Commands, AttachmentsChoiceTest,
    ::testing::Values(AttachmentsChoiceCase{"QRFFile", kExportQRFTag, false, true},
        AttachmentsChoiceCase{"QRFFileBoxUnticked", kExportQRFTag, true, false},
        AttachmentsChoiceCase{"QRFFileWithoutAttachments", 1071, false, false}),
    [](const ::testing::TestParamInfo<AttachmentsChoiceCase>& testCase) { return std::string(testCase.param.name); });

// --- File › Back Up… ---

struct BackupCase {
    const char* name;
    bool folderInTheWay; // a folder already stands at the chosen path: not ours to replace
    bool confirmed; // the password sheet's OK, else its Cancel
    bool written;
};

class BackupTest : public ExportFixture, public ::testing::WithParamInterface<BackupCase> {
protected:
    // The names of the files at the path, with those inside the zip archives there.
    QStringList namesWritten(const QString& path)
    {
        QStringList names;
        QStringList archives;
        if (QFileInfo(path).isFile())
            archives << path;
        for (QDirIterator it(path, QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
            const QFileInfo found = it.nextFileInfo();
            names << found.fileName();
            if (found.suffix() == QStringLiteral("zip"))
                archives << found.filePath();
        }
        for (const QString& archive : archives) {
            const QString unpacked = file(QStringLiteral("unpacked%1").arg(names.size()));
            EXPECT_EQ(ZipArchive::unzipIntoNewFolder(archive, unpacked), ZipArchive::Result::Ok);
            for (QDirIterator it(unpacked, QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
                names << it.nextFileInfo().fileName();
        }
        return names;
    }
};

TEST_P(BackupTest, WritesEveryRecordWithTheAttachmentsAndSaysWhetherItDid)
{
    const BackupCase& testCase = GetParam();
    attachToARecord();
    const QString path = file(QStringLiteral("backup.zip"));
    if (testCase.folderInTheWay) {
        ASSERT_TRUE(QDir().mkpath(path));
    }
    panels.answerNext(path);
    BoxState box;
    panels.whileShown = [&box](QWidget* accessory) {
        const auto* attachments = accessory->findChild<QCheckBox*>(QStringLiteral("mExportAttachments"));
        box = {true, attachments->isHidden(), attachments->isEnabled(), attachments->isChecked()};
    };
    QString sheetTitle;
    script["mqrfExportPasswordPanel"] = {[&](ExchangePanel& panel) {
        sheetTitle = panel.windowTitle();
        if (testCase.confirmed)
            confirmExportPassword(panel);
        else
            panel.cancelButton()->click();
    }};
    controller->backup();
    settle();
    EXPECT_EQ(sheetTitle.toStdString(), "Back Up");
    // Said in passing when the backup was written, and only then.
    EXPECT_EQ(toast().toStdString(), testCase.written ? "Backup saved" : "");
    ASSERT_EQ(panels.requests.size(), 1);
    EXPECT_EQ(panels.requests.first().extensions, QStringList{"zip"});
    EXPECT_FALSE(box.hidden);
    EXPECT_TRUE(box.ticked);
    const QStringList names = namesWritten(path);
    // The records, and the attachment's file under its record's name.
    EXPECT_EQ(names.contains(QStringLiteral("backup.qrf")), testCase.written) << names.join(u',').toStdString();
    EXPECT_EQ(!names.filter(QStringLiteral(".tfa")).isEmpty(), testCase.written) << names.join(u',').toStdString();
    const bool told = testCase.confirmed && !testCase.written;
    if (told) {
        ASSERT_EQ(alerts.alerts().size(), 1);
        EXPECT_EQ(alerts.alerts().first().message, QStringLiteral("The backup could not be completed."));
    } else {
        EXPECT_TRUE(alerts.alerts().isEmpty());
    }
}

INSTANTIATE_TEST_SUITE_P(Answers, BackupTest,
    ::testing::Values(BackupCase{"Confirmed", false, true, true}, BackupCase{"SheetCancelled", false, false, false},
        BackupCase{"FolderInTheWay", true, true, false}),
    [](const ::testing::TestParamInfo<BackupCase>& testCase) { return std::string(testCase.param.name); });

// The sheet is shared by Back Up and the exports: each titles it for itself, and says what the password protects.
TEST_F(ExportFixture, ThePasswordSheetSaysWhetherItProtectsABackupOrAnExport)
{
    QStringList titles;
    QStringList texts;
    const PanelStep cancel = [&](ExchangePanel& panel) {
        titles << panel.windowTitle();
        texts << panel.message()->text();
        panel.cancelButton()->click();
    };
    script["mqrfExportPasswordPanel"] = {cancel, cancel, cancel};
    for (int command = 0; command < 3; ++command) {
        panels.answerNext(file(QStringLiteral("out.zip")));
        if (command == 1)
            controller->backup();
        else
            controller->exportSelectedFile(kExportQRFTag);
        settle();
    }
    EXPECT_EQ(titles.join(u'|').toStdString(), "Export|Back Up|Export");
    ASSERT_EQ(texts.size(), 3);
    EXPECT_TRUE(texts.at(1).contains(QStringLiteral("backup"))) << texts.at(1).toStdString();
    EXPECT_EQ(texts.at(0), texts.at(2));
    EXPECT_FALSE(texts.at(0).contains(QStringLiteral("backup")));
    EXPECT_TRUE(toast().isEmpty());
}

// --- File › Back Up… then File › Restore… of what it wrote ---

class BackupRestoreTest : public ExportFixture, public ::testing::WithParamInterface<bool> {
protected:
    // Every stored record, one line each in the order of their titles: Fields 1 to 9, the notes, the attachment's
    // name and its plain bytes in hexadecimal.
    std::string storedContents()
    {
        QStringList contents;
        const QVariantList items = facade().mItems();
        for (int position = 0; position < items.size(); ++position) {
            const QVariantMap record = items.at(position).toMap();
            QStringList values;
            for (int field = 1; field <= 9; ++field)
                values << record.value(QStringLiteral("Field %1").arg(field)).toString();
            values << record.value(QStringLiteral("NoteColumn")).toString();
            const auto item = std::uint32_t(position);
            values << facade().attachmentName(item);
            const QString copy = file(QStringLiteral("attachment-copy"));
            QFile::remove(copy);
            if (facade().downloadAttachmentof(item, copy)) {
                QFile plain(copy);
                EXPECT_TRUE(plain.open(QIODevice::ReadOnly));
                values << QString::fromLatin1(plain.readAll().toHex());
            }
            contents << values.join(u'|');
        }
        contents.sort();
        return contents.join(u'\n').toStdString();
    }
    // File › Back Up… to the path with kExportPassword.
    void backUpTo(const QString& path)
    {
        panels.answerNext(path);
        script["mqrfExportPasswordPanel"] = {confirmExportPassword};
        controller->backup();
        settle();
        ASSERT_TRUE(QFileInfo(path).isFile());
        ASSERT_EQ(toast(), QStringLiteral("Backup saved"));
        ASSERT_TRUE(alerts.alerts().isEmpty()) << messages().join(u'|').toStdString();
    }
    // File › Restore… of the path, answered Yes, with the passwords typed into its password panel in turn (the
    // panel is cancelled when none is left); `whileAsked` runs each time before a password is typed.
    void restoreFrom(const QString& path, const QStringList& passwords, const std::function<void()>& whileAsked)
    {
        alerts.answerNext(kAlertOtherReturn); // Yes
        std::deque<PanelStep>& steps = script["mqrfImportPasswordPanel"];
        for (const QString& password : passwords) {
            steps.push_back([whileAsked, password](ExchangePanel& panel) {
                whileAsked();
                typeAndOK(QStringLiteral("mqrfImportPasswordField"), password)(panel);
            });
        }
        importChosen(kRestoreMenuItemTag, path);
    }
};

TEST_P(BackupRestoreTest, AWrongPasswordChangesNothingAndTheRightOneBringsTheBackupBack)
{
    const bool withAttachments = GetParam();
    const QStringList titles = GuiFixture::recordTitles();
    if (withAttachments) {
        // Bytes no text would hold, of lengths that do not fill the cipher's last block.
        attachStoredFile(titles.at(0), QStringLiteral("scan.bin"), QByteArray("\x00\x01scan\xffpage", 11));
        attachStoredFile(titles.at(1), QStringLiteral("notes.txt"), QByteArray("second attachment"));
    }
    const std::string backedUp = storedContents();
    if (withAttachments)
        ASSERT_NE(backedUp.find("|scan.bin|0001736361"), std::string::npos) << backedUp;
    const QString path = file(QStringLiteral("backup.zip"));
    backUpTo(path);

    // What the restore must undo: a record gone, another's attachment gone or its notes changed.
    ASSERT_EQ(facade().removeItemAtIndex(itemIndexOf(titles.at(0)), false), FacadeResult::Success);
    if (withAttachments) {
        ASSERT_TRUE(facade().removeAttachment(itemIndexOf(titles.at(1))));
    } else {
        QVariantMap record = data->storedRecord(titles.at(1));
        record.insert(QStringLiteral("NoteColumn"), QStringLiteral("changed after the backup"));
        ASSERT_EQ(facade().replaceItem(record, itemIndexOf(titles.at(1)), false), FacadeResult::Success);
    }
    ASSERT_EQ(facade().saveToDataBase(), FacadeResult::Success);
    const std::string changed = storedContents();
    ASSERT_NE(changed, backedUp);
    const QByteArray changedFile = databaseBytes();

    // A wrong password, then Cancel: told so, and nothing changes.
    restoreFrom(path, {QStringLiteral("not-it")}, [] {});
    EXPECT_EQ(
        messages().join(u'|').toStdString(), QStringList({kRestoreQuestion, kWrongPassword}).join(u'|').toStdString());
    EXPECT_EQ(databaseBytes(), changedFile);
    EXPECT_EQ(storedContents(), changed);

    // A wrong password, then the right one: the records and attachments as they were backed up.
    const qsizetype toldBefore = messages().size();
    bool unchangedWhileAsked = true;
    restoreFrom(path, {QStringLiteral("not-it"), kExportPassword},
        [&] { unchangedWhileAsked = unchangedWhileAsked && databaseBytes() == changedFile; });
    EXPECT_EQ(messages().mid(toldBefore).join(u'|').toStdString(),
        QStringList({kRestoreQuestion, kWrongPassword}).join(u'|').toStdString());
    EXPECT_TRUE(unchangedWhileAsked);
    EXPECT_EQ(storedContents(), backedUp);
    EXPECT_FALSE(shown.contains(QStringLiteral("mImportedItemsPanel")));
    // The unpacked archive is gone again.
    EXPECT_TRUE(QDir(Paths::temporaryFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
}

// Each record by what makes it the same record to the cloud account and the devices, and its own marks and icon.
std::string recordStates(TessarinDataBaseWrapper& side)
{
    QStringList states;
    for (const QVariant& entry : side.mItems()) {
        const QVariantMap record = entry.toMap();
        QStringList values;
        for (const QString& key : {fieldKey(0), kItemUID, kRecordTypeUID, kRecordCategoryUID})
            values << record.value(key).toString();
        // A number the list leaves out is 0.
        for (const QString& key : {kRecordUniqueID, kRecordPalmUID, kRecordIsLocalOnly, kRecordFavourite, kItemIconID})
            values << QString::number(record.value(key).toLongLong());
        states << values.join(u'|');
    }
    states.sort();
    return states.join(u'\n').toStdString();
}

TEST_P(BackupRestoreTest, EveryRecordComesBackWithItsIdsMarksAndOwnIcon)
{
    const QStringList titles = GuiFixture::recordTitles();
    if (GetParam())
        attachStoredFile(titles.at(3), QStringLiteral("policy.pdf"), QByteArray("policy bytes"));
    // A record shows a custom icon of its own.
    constexpr int kOwnIcon = TessarinDataBaseWrapper::kFirstCustomIcon + 4;
    QImage picture(48, 48, QImage::Format_ARGB32);
    picture.fill(QColor(30, 140, 200));
    QByteArray png;
    QBuffer buffer(&png);
    ASSERT_TRUE(buffer.open(QIODevice::WriteOnly) && picture.save(&buffer, "PNG"));
    ASSERT_TRUE(facade().addCustomIconsFromImage(png, kOwnIcon));
    QVariantMap record = data->storedRecord(titles.at(4));
    record.insert(kItemIconID, kOwnIcon);
    ASSERT_EQ(facade().replaceItem(record, itemIndexOf(titles.at(4)), false), FacadeResult::Success);
    ASSERT_EQ(facade().saveToDataBase(), FacadeResult::Success);
    const std::string backedUp = recordStates(facade());
    ASSERT_NE(backedUp.find("Office wiki|"), std::string::npos);
    const QImage icon = facade().getCustomIcon(kOwnIcon)->convertToFormat(QImage::Format_ARGB32);

    const QString path = file(QStringLiteral("backup.zip"));
    backUpTo(path);
    const QStringList entries = ziptest::entryNames(path);
    EXPECT_TRUE(entries.contains(QStringLiteral("RecordStates.dat"))) << entries.join(u' ').toStdString();
    EXPECT_TRUE(entries.contains(QStringLiteral("Icons/%1.png").arg(kOwnIcon))) << entries.join(u' ').toStdString();
    // The states tell nothing of the records without the backup's password: no UID, no mark, no JSON.
    const QString unpacked = file(QStringLiteral("backup-unpacked"));
    ASSERT_EQ(ZipArchive::unzipIntoNewFolder(path, unpacked), ZipArchive::Result::Ok);
    QFile statesFile(QDir(unpacked).filePath(QStringLiteral("RecordStates.dat")));
    ASSERT_TRUE(statesFile.open(QIODevice::ReadOnly));
    const QByteArray stored = statesFile.readAll();
    ASSERT_FALSE(stored.isEmpty());
    EXPECT_TRUE(QJsonDocument::fromJson(stored).isNull());
    const QByteArray states = stored.toUpper();
    EXPECT_FALSE(states.contains("LOCALONLY"));
    for (const QVariant& entry : facade().mItems()) {
        const QByteArray uid = entry.toMap().value(kItemUID).toString().toLatin1().toUpper();
        ASSERT_EQ(uid.size(), 16);
        EXPECT_FALSE(states.contains(uid)) << uid.toStdString();
    }
    ASSERT_TRUE(QDir(unpacked).removeRecursively());

    // A record deleted since, and the icon file gone as on a new computer.
    ASSERT_EQ(facade().removeItemAtIndex(itemIndexOf(titles.at(2)), false), FacadeResult::Success);
    ASSERT_EQ(facade().saveToDataBase(), FacadeResult::Success);
    ASSERT_TRUE(QFile::remove(QDir(facade().iconsFolder()).filePath(QStringLiteral("%1.png").arg(kOwnIcon))));
    restoreFrom(path, {kExportPassword}, [] {});
    EXPECT_EQ(recordStates(facade()), backedUp);
    const std::optional<QImage> back = facade().getCustomIcon(kOwnIcon);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->convertToFormat(QImage::Format_ARGB32), icon);
}

TEST_F(ExportFixture, AnArchiveWithoutRecordStatesStillRestoresEveryRecord)
{
    // A qRF export, as an older Back Up wrote its archive: the text and nothing beside it.
    const QString path = file(QStringLiteral("older.zip"));
    ASSERT_EQ(
        FacadeExchange(facade()).exportAsQRFFile(nullptr, true, path, kExportPassword, FacadeExchange::kQRFArchiveToo),
        FacadeExchange::kSuccess);
    ASSERT_FALSE(ziptest::entryNames(path).contains(QStringLiteral("RecordStates.dat")));
    const QStringList titles = GuiFixture::recordTitles();
    ASSERT_EQ(facade().removeItemAtIndex(itemIndexOf(titles.at(0)), false), FacadeResult::Success);

    alerts.answerNext(kAlertOtherReturn); // Yes
    script["mqrfImportPasswordPanel"] = {typeAndOK(QStringLiteral("mqrfImportPasswordField"), kExportPassword)};
    importChosen(kRestoreMenuItemTag, path);
    QStringList restored;
    for (const QVariant& entry : facade().mItems())
        restored << entry.toMap().value(fieldKey(0)).toString();
    restored.sort();
    QStringList expected = titles;
    expected.sort();
    EXPECT_EQ(restored, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Backups, BackupRestoreTest, ::testing::Bool(), [](const ::testing::TestParamInfo<bool>& testCase) {
        return std::string(testCase.param ? "WithAttachments" : "WithoutAttachments");
    });

// A mailed backup is the qRF file alone, without the attachment files beside it. Restored where the files are not,
// the details say the file is not on this computer, and clicking its name says why nothing opens.
TEST_F(BackupRestoreTest, AnAttachmentTheBackupDidNotCarryIsShownAsNotOnThisComputer)
{
    const QString title = GuiFixture::recordTitles().at(0);
    attachStoredFile(title, QStringLiteral("scan.bin"), QByteArray("scan page"));
    const QString path = exportedQRF(QStringLiteral("mailed"), kExportPassword);
    // As on a new computer: the file is not here.
    ASSERT_TRUE(facade().removeAttachment(itemIndexOf(title)));
    ASSERT_EQ(facade().saveToDataBase(), FacadeResult::Success);

    restoreFrom(path, {kExportPassword}, [] {});
    ASSERT_EQ(facade().attachmentName(itemIndexOf(title)), QStringLiteral("scan.bin"));
    const TKIndexSet shown = *controller->recordBrowser().itemsForDiscriptionTable(false);
    auto& list = *widgetNamed<QListView>(controller->mainWindow(), "mColumnViewDescriptionTable");
    list.selectionModel()->select(
        controller->recordListModel()->index(int(shown.indeces().indexOf(itemIndexOf(title)))),
        QItemSelectionModel::ClearAndSelect);
    QApplication::processEvents();
    auto* row = controller->recordDetailsView()->findChild<TSNAttachmentsCellView*>();
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->attachmentNameButton()->toolTip(), QStringLiteral("scan.bin (not on this computer)"));
    EXPECT_FALSE(row->attachmentNameButton()->text().contains(QStringLiteral("bytes")));

    const qsizetype toldBefore = messages().size();
    QTest::mouseClick(row->attachmentNameButton(), Qt::LeftButton);
    EXPECT_EQ(messages().mid(toldBefore),
        QStringList{QStringLiteral("The attachment \"scan.bin\" is not on this computer. It was not in the backup or "
                                   "sync that brought this record.")});
    EXPECT_EQ(row->attachmentMenu(), nullptr);
}

// Restore's password panel asks for the backup's password, not for a file's export password, and a restore that was
// done is said in passing; an import later asks for the file's password again.
TEST_F(BackupRestoreTest, RestoreAsksForTheBackupsPasswordAndSaysWhenItRestored)
{
    const QString path = file(QStringLiteral("backup.zip"));
    backUpTo(path);
    showntoast::clear();
    QStringList asked;
    const PanelStep readThenCancel = [&asked](ExchangePanel& panel) {
        asked << panel.windowTitle() + u'|' + panel.message()->text();
        panel.cancelButton()->click();
    };

    alerts.answerNext(kAlertOtherReturn); // Yes
    script["mqrfImportPasswordPanel"] = {readThenCancel};
    importChosen(kRestoreMenuItemTag, path);
    EXPECT_TRUE(toast().isEmpty()) << "a cancelled restore said " << toast().toStdString();

    restoreFrom(path, {kExportPassword}, [] {});
    EXPECT_EQ(toast().toStdString(), "Backup restored");

    showntoast::clear();
    script["mqrfImportPasswordPanel"] = {readThenCancel};
    importChosen(kImportQRFMenuItemTag, exportedZip(QStringLiteral("export.zip"), kExportPassword));
    EXPECT_TRUE(toast().isEmpty());

    ASSERT_EQ(asked.size(), 2);
    EXPECT_EQ(asked.at(0).toStdString(),
        "Restore Backup|This backup is protected. Enter the backup's password to restore it.");
    EXPECT_EQ(
        asked.at(1).toStdString(), "Import qRF|This qRF file is protected. Enter the password it was exported with.");
}

struct SheetCase {
    const char* name;
    const char* password;
    const char* confirmation;
    const char* message; // none: the sheet ends with OK
};

class ExportSheetTest : public ExportFixture, public ::testing::WithParamInterface<SheetCase> { };

TEST_P(ExportSheetTest, RefusesMismatchedAndWeakPasswords)
{
    const SheetCase& testCase = GetParam();
    script["mqrfExportPasswordPanel"] = {[&](ExchangePanel& panel) {
        EXPECT_TRUE(panel.findChild<QLineEdit*>(QStringLiteral("mqrfExportNewPasswordField"))->text().isEmpty());
        panel.findChild<QLineEdit*>(QStringLiteral("mqrfExportNewPasswordField"))
            ->setText(QString::fromUtf8(testCase.password));
        panel.findChild<QLineEdit*>(QStringLiteral("mqrfExportConfirmPasswordField"))
            ->setText(QString::fromUtf8(testCase.confirmation));
        panel.okButton()->click();
    }};
    const QString path = file(QStringLiteral("out.zip"));
    const TKController::ExportAnswer answer =
        controller->runPassDialogForExportForFile(path, TKController::kExportScopeAll, FacadeExchange::kQRFArchive);
    if (testCase.message == nullptr) {
        EXPECT_TRUE(alerts.alerts().isEmpty());
        EXPECT_EQ(answer.response, ModalSession::kModalResponseStop);
        EXPECT_EQ(answer.result, FacadeExchange::kSuccess);
        EXPECT_TRUE(QFileInfo::exists(path));
    } else {
        ASSERT_EQ(alerts.alerts().size(), 1);
        EXPECT_EQ(alerts.alerts().first().title, QStringLiteral("Tessarin Dadi"));
        EXPECT_EQ(alerts.alerts().first().message, QString::fromUtf8(testCase.message));
        // The sheet stayed until the scripted Cancel.
        EXPECT_EQ(answer.response, ModalSession::kModalResponseAbort);
        EXPECT_NE(answer.result, FacadeExchange::kSuccess);
        EXPECT_FALSE(QFileInfo::exists(path));
    }
}

INSTANTIATE_TEST_SUITE_P(Passwords, ExportSheetTest,
    ::testing::Values(SheetCase{"mismatch", "ab", "ac", "Your new password doesn't match the confirm password."},
        SheetCase{"empty", "", "", "Password must be atleast 2 characters and have atleast 2 unique characters."},
        SheetCase{
            "one_character", "a", "a", "Password must be atleast 2 characters and have atleast 2 unique characters."},
        SheetCase{"one_character_repeated", "aa", "aa",
            "Password must be atleast 2 characters and have atleast 2 unique characters."},
        SheetCase{"accepted", "ab", "ab", nullptr}),
    [](const ::testing::TestParamInfo<SheetCase>& testCase) { return std::string(testCase.param.name); });

struct KindCase {
    const char* name;
    int kind;
    bool attachmentsBox; // shown and ticked
    std::optional<bool> emailBox; // set: a mailed export with its box ticked or not
    int expected;
};

class ExportKindTest : public ExportFixture, public ::testing::WithParamInterface<KindCase> { };

TEST_P(ExportKindTest, TheBoxesChooseTheKind)
{
    const KindCase& testCase = GetParam();
    ImportExportPanels& boxes = controller->importExportPanels();
    boxes.mExportAttachments->setHidden(false);
    boxes.mExportAttachments->setChecked(testCase.attachmentsBox);
    if (testCase.emailBox) {
        controller->setMIsqRFEmail(true);
        boxes.mqRFEmailAttachment->setHidden(false);
        boxes.mqRFEmailAttachment->setChecked(*testCase.emailBox);
    }
    EXPECT_EQ(controller->adjustedExportKind(testCase.kind), testCase.expected);
    EXPECT_FALSE(controller->mIsqRFEmail());
}

INSTANTIATE_TEST_SUITE_P(Kinds, ExportKindTest,
    ::testing::Values(KindCase{"box_on_gives_2", 2, true, std::nullopt, 2},
        KindCase{"box_off_leaves_the_attachments_out", 2, false, std::nullopt, 4},
        KindCase{"without_attachments_stays", 4, true, std::nullopt, 4},
        KindCase{"kind_0_stays", 0, true, std::nullopt, 0}, KindCase{"kind_3_stays", 3, true, std::nullopt, 3},
        KindCase{"mail_box_on_gives_2", 2, false, true, 2}, KindCase{"mail_box_off_gives_1", 2, true, false, 1}),
    [](const ::testing::TestParamInfo<KindCase>& testCase) { return std::string(testCase.param.name); });

TEST_F(ExportFixture, AHiddenAttachmentsBoxCountsAsOff)
{
    ImportExportPanels& boxes = controller->importExportPanels();
    boxes.mExportAttachments->setChecked(true);
    boxes.mExportAttachments->setHidden(true);
    EXPECT_EQ(controller->adjustedExportKind(2), 1);
}

TEST_F(ExportFixture, AQRFExportOfAllRecordsSaysItSucceededOnlyOnSuccess)
{
    script["mqrfExportPasswordPanel"] = {[](ExchangePanel& panel) {
        panel.findChild<QLineEdit*>(QStringLiteral("mqrfExportNewPasswordField"))->setText(kExportPassword);
        panel.findChild<QLineEdit*>(QStringLiteral("mqrfExportConfirmPasswordField"))->setText(kExportPassword);
        panel.okButton()->click();
    }};
    const QString path = file(QStringLiteral("all.zip"));
    panels.answerNext(path);
    controller->exportSelectedFile(1071);
    ASSERT_EQ(alerts.alerts().size(), 1);
    EXPECT_EQ(alerts.alerts().first().title, QStringLiteral("Tessarin Dadi"));
    EXPECT_EQ(alerts.alerts().first().message, QStringLiteral("Export completed successfully."));
    // Read back: every record, under the password.
    const qsizetype before = facade().numberOfRecords();
    script["mqrfImportPasswordPanel"] = {typeAndOK(QStringLiteral("mqrfImportPasswordField"), kExportPassword)};
    script["mImportedItemsPanel"] = {readImportedItems()};
    importChosen(kImportQRFMenuItemTag, path);
    EXPECT_EQ(facade().numberOfRecords(), before * 2);

    // Cancel at the sheet: no alert at all.
    const qsizetype alertsBefore = alerts.alerts().size();
    panels.answerNext(file(QStringLiteral("cancelled.zip")));
    controller->exportSelectedFile(1071);
    EXPECT_EQ(alerts.alerts().size(), alertsBefore);
    EXPECT_FALSE(QFileInfo::exists(file(QStringLiteral("cancelled.zip"))));
}

TEST_F(ExportFixture, FailingExportsSayTheyFailedAndNeverThatTheySucceeded)
{
    // A folder at the chosen path is not the export's to replace: both exports fail.
    ASSERT_TRUE(QDir().mkpath(file(QStringLiteral("taken.csv"))));
    ASSERT_TRUE(QDir().mkpath(file(QStringLiteral("taken.zip"))));
    panels.answerNext(file(QStringLiteral("taken.csv")));
    controller->exportSelectedFile(kExportCSVTag);
    script["mqrfExportPasswordPanel"] = {[](ExchangePanel& panel) {
        panel.findChild<QLineEdit*>(QStringLiteral("mqrfExportNewPasswordField"))->setText(kExportPassword);
        panel.findChild<QLineEdit*>(QStringLiteral("mqrfExportConfirmPasswordField"))->setText(kExportPassword);
        panel.okButton()->click();
    }};
    panels.answerNext(file(QStringLiteral("taken.zip")));
    controller->exportSelectedFile(1071);
    EXPECT_EQ(messages(), (QStringList{"The export could not be completed.", "The export could not be completed."}));
}

TEST_F(ExportFixture, ACSVExportTakesTheMarkedRecordsOrAllWithoutAPassword)
{
    const QString all = file(QStringLiteral("all.csv"));
    panels.answerNext(all);
    controller->exportSelectedFile(kExportCSVTag);
    EXPECT_EQ(messages(), QStringList{"Export completed successfully."});
    EXPECT_FALSE(shown.contains(QStringLiteral("mqrfExportPasswordPanel")));

    // Mark one record: only it is exported.
    const QString title = GuiFixture::recordTitles().at(1);
    tick(title);
    const QString marked = file(QStringLiteral("marked.csv"));
    panels.answerNext(marked);
    controller->exportSelectedFile(kExportCSVTag);
    QFile allFile(all);
    QFile markedFile(marked);
    ASSERT_TRUE(allFile.open(QIODevice::ReadOnly));
    ASSERT_TRUE(markedFile.open(QIODevice::ReadOnly));
    const QByteArray allText = allFile.readAll();
    const QByteArray markedText = markedFile.readAll();
    for (const QString& each : GuiFixture::recordTitles()) {
        EXPECT_TRUE(allText.contains(each.toUtf8())) << each.toStdString();
        EXPECT_EQ(markedText.contains(each.toUtf8()), each == title) << each.toStdString();
    }
}

} // namespace

namespace {

TEST_F(ExportFixture, AQRFExportWithMarkedRecordsTakesOnlyThose)
{
    const QString title = GuiFixture::recordTitles().at(2);
    script["mqrfExportPasswordPanel"] = {[](ExchangePanel& panel) {
        panel.findChild<QLineEdit*>(QStringLiteral("mqrfExportNewPasswordField"))->setText(kExportPassword);
        panel.findChild<QLineEdit*>(QStringLiteral("mqrfExportConfirmPasswordField"))->setText(kExportPassword);
        panel.okButton()->click();
    }};
    tick(title);
    const QString path = file(QStringLiteral("marked.zip"));
    panels.answerNext(path);
    controller->exportSelectedFile(1071);
    ASSERT_EQ(messages(), QStringList{"Export completed successfully."});

    script["mqrfImportPasswordPanel"] = {typeAndOK(QStringLiteral("mqrfImportPasswordField"), kExportPassword)};
    script["mImportedItemsPanel"] = {readImportedItems()};
    importChosen(kImportQRFMenuItemTag, path);
    EXPECT_EQ(importedNames, QStringList{title});
}

// No export reports success when it would write no record: every export command, in each view with nothing ticked
// and with an empty database, says there is nothing to export before any file panel and writes no file.
enum class NothingToExport { ListViewNothingTicked, TreeViewNothingTicked, ColumnViewEmptyDatabase };

struct EmptyExportCase {
    std::string name;
    int tag; // 0: the record contextual menu's qRF export
    NothingToExport state;
};

class EmptyExportTest : public ExportFixture, public ::testing::WithParamInterface<EmptyExportCase> { };

TEST_P(EmptyExportTest, SaysThereIsNothingToExport)
{
    const EmptyExportCase& c = GetParam();
    MainWindow& window = *controller->mainWindow();
    QString expected =
        QStringLiteral("There is nothing to export: no record is ticked. Tick the records to export first.");
    switch (c.state) {
    case NothingToExport::ListViewNothingTicked:
        widgetNamed<QButtonGroup>(&window, "mViewsSelectionControl")->button(MainWindow::kListView)->click();
        break;
    case NothingToExport::TreeViewNothingTicked:
        widgetNamed<QButtonGroup>(&window, "mViewsSelectionControl")->button(MainWindow::kTreeView)->click();
        break;
    case NothingToExport::ColumnViewEmptyDatabase:
        widgetNamed<QButtonGroup>(&window, "mViewsSelectionControl")->button(MainWindow::kColumnView)->click();
        facade().removeAllRecordsFromDB();
        ASSERT_EQ(facade().numberOfRecords(), 0);
        expected = QStringLiteral("There is nothing to export: the database holds no records.");
        break;
    }
    const QString path = file(QStringLiteral("empty.export"));
    panels.answerNext(path);
    script["mqrfExportPasswordPanel"] = {typeAndOK(QStringLiteral("mqrfExportNewPasswordField"), kExportPassword)};
    if (c.tag == 0)
        controller->exportItemsToQRF();
    else
        controller->exportSelectedFile(c.tag);
    EXPECT_EQ(messages(), QStringList{expected});
    EXPECT_TRUE(panels.requests.isEmpty());
    EXPECT_FALSE(shown.contains(QStringLiteral("mqrfExportPasswordPanel")));
    EXPECT_FALSE(QFileInfo::exists(path));
}

std::vector<EmptyExportCase> emptyExportCases()
{
    const std::pair<const char*, int> commands[] = {{"qrf", kExportQRFTag}, {"qrf_without_attachments", 1071},
        {"csv", kExportCSVTag}, {"sqrf", 1073}, {"context_qrf", 0}};
    const std::pair<const char*, NothingToExport> states[] = {
        {"list_view_nothing_ticked", NothingToExport::ListViewNothingTicked},
        {"tree_view_nothing_ticked", NothingToExport::TreeViewNothingTicked},
        {"column_view_empty_database", NothingToExport::ColumnViewEmptyDatabase}};
    std::vector<EmptyExportCase> cases;
    for (const auto& [command, tag] : commands) {
        for (const auto& [state, value] : states)
            cases.push_back({std::string(command) + "_" + state, tag, value});
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Commands, EmptyExportTest, ::testing::ValuesIn(emptyExportCases()),
    [](const ::testing::TestParamInfo<EmptyExportCase>& testCase) { return testCase.param.name; });

} // namespace
