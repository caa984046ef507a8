// The mailed exports: the qRF mail panel, the record item, the action bar's Email, the offer after an export and
// the automatic backup, each through the mail relay, each leaving no file behind.
#include "CloudAccount/FakeCloudAccountHost.h"
#include "ControllerFixture.h"
#include "LaterCommandFakes.h"

#include "app/CloudAccount.h"
#include "app/ImportExportPanels.h"
#include "app/MailExportFiles.h"
#include "app/MailPanels.h"
#include "app/MainWindow.h"
#include "app/MenuItemTags.h"
#include "app/RecordBrowser/RecordListModel.h"
#include "app/RecordFileExport.h"
#include "app/ShareRecordsPasswordWindow.h"
#include "exchange/FacadeExchange.h"
#include "exchange/UnpackedQRFArchive.h"
#include "facade/StoredItemKeys.h"
#include "platform/Paths.h"
#include "platform/SafePath.h"
#include "support/FakeFilePanels.h"
#include "support/WidgetNamed.h"
#include "widgets/ModalSession.h"
#include "widgets/TSNRecordListCellView.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <memory>
#include <optional>

namespace {

const QString kExportPassword = QStringLiteral("s3cret");
const QString kRecipient = QStringLiteral("friend@example.com");
const QString kNotSent = QStringLiteral("The mail could not be sent. Please try again later.");

using Step = std::function<void(QWidget&)>;

class MailedExportFixture : public ControllerFixture {
protected:
    void SetUp() override
    {
        ControllerFixture::SetUp();
        useFixtureData(fixturePassword);
        controller = &makeShownController();
        onModalWindow = [this](QWidget* window) { answer(*window); };
    }

    // Each time a window is up, the next step of its name runs; a window without a step left is cancelled.
    void answer(QWidget& window)
    {
        shown << window.objectName();
        std::deque<Step>& queued = script[window.objectName()];
        if (queued.empty()) {
            ModalSession::abortModal();
            return;
        }
        const Step step = queued.front();
        queued.pop_front();
        step(window);
    }
    static void settle()
    {
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < 100 || (ModalSession::depth() > 0 && waited.elapsed() < 5000))
            QApplication::processEvents(QEventLoop::AllEvents, 10);
    }

    // The export sheet answered with a password, and the mail panel sent to the recipient.
    void confirmExport()
    {
        script["mqrfExportPasswordPanel"].push_back([](QWidget& panel) {
            panel.findChild<QLineEdit*>(QStringLiteral("mqrfExportNewPasswordField"))->setText(kExportPassword);
            panel.findChild<QLineEdit*>(QStringLiteral("mqrfExportConfirmPasswordField"))->setText(kExportPassword);
            static_cast<ExchangePanel&>(panel).okButton()->click();
        });
    }
    void sendMailTo(const QString& to)
    {
        script["mSingleRecordEmailPanel"].push_back([this, to](QWidget& window) {
            auto& panel = static_cast<SingleRecordEmailPanel&>(window);
            panel.toField()->setText(to);
            panel.fromField()->setText(QStringLiteral("someone.else@example.com"));
            mailedFileExisted = QFileInfo(mailedPathShown()).isFile();
            panel.sendButton()->click();
        });
    }
    void qrfPanelOK(const QString& name = QStringLiteral("Tessarin Export"))
    {
        script["mqRFEmailPanel"].push_back([name](QWidget& window) {
            auto& panel = static_cast<QRFEmailPanel&>(window);
            panel.mqRFFileNameField()->setText(name);
            panel.okButton()->click();
        });
    }
    QString mailedPathShown() const
    {
        const auto* label = controller->cloudAccount().singleRecordEmailPanel().attachmentLabel();
        for (const QString& folder : mailFolders()) {
            const QString direct = QDir(folder).filePath(label->text());
            const QString inner = QDir(direct).filePath(label->text());
            if (QFileInfo(inner).isFile())
                return inner;
            if (QFileInfo(direct).isFile())
                return direct;
        }
        return {};
    }

    // The mail folders in the temporary folder.
    static QStringList mailFolders()
    {
        const QDir temporary(Paths::temporaryFolder());
        QStringList folders;
        for (const QString& name : temporary.entryList(
                 {MailExportFiles::kExportPrefix + u'*', MailExportFiles::kBackupPrefix + u'*'}, QDir::Dirs))
            folders << temporary.filePath(name);
        return folders;
    }

    void tick(const QStringList& titles)
    {
        if (!controller->recordBrowser().isRecordsInEditState())
            controller->setEditingRecordsList(true);
        const TKIndexSet listed = *controller->recordBrowser().itemsForDiscriptionTable(false);
        for (const QString& title : titles) {
            QVariantMap record;
            ASSERT_EQ(facade().propertiesofItem(itemIndexOf(title), &record), FacadeResult::Success);
            TSNRecordListCellView cell;
            cell.setRecordDictionary(record, int(listed.indeces().indexOf(itemIndexOf(title))));
            controller->recordListCellView(&cell, true);
        }
    }
    // Highlights the record in the records list; an empty title highlights none.
    void selectRecord(const QString& title)
    {
        QItemSelectionModel* selection =
            widgetNamed<QListView>(controller->mainWindow(), "mColumnViewDescriptionTable")->selectionModel();
        if (title.isEmpty()) {
            selection->clear();
            return;
        }
        const TKIndexSet listed = *controller->recordBrowser().itemsForDiscriptionTable(false);
        const int row = int(listed.indeces().indexOf(itemIndexOf(title)));
        selection->setCurrentIndex(controller->recordListModel()->index(row), QItemSelectionModel::ClearAndSelect);
    }
    bool eventLogged(const QString& event) const
    {
        for (const QVariant& entry : eventLog->logArrary()) {
            for (const QVariant& value : entry.toMap())
                if (value.toString() == event)
                    return true;
        }
        return false;
    }
    QByteArray logsWritten() const
    {
        (void)eventLog->saveLog();
        QByteArray bytes;
        for (const QString& path : {homePath("DebugLog.txt"), homePath("Documents/Tessarin/TessarinLogFile.plist")}) {
            QFile file(path);
            if (file.open(QIODevice::ReadOnly))
                bytes += file.readAll();
        }
        return bytes;
    }

    // The master password of the fixture's database (the automatic backup mails only a protected one).
    QString fixturePassword;
    RecordingController* controller = nullptr;
    FakeMailRelay relay;
    std::map<QString, std::deque<Step>> script;
    QStringList shown;
    bool mailedFileExisted = false;
};

// --- The qRF mail panel ---

struct ChosenCase {
    const char* name;
    QStringList ticked;
    const char* highlighted; // the record highlighted in the list; "" for none
    bool rowOneEnabled;
    int rowChecked;
    const char* rowOneTitle;
};

class QRFPanelChoiceTest : public MailedExportFixture, public ::testing::WithParamInterface<ChosenCase> { };

TEST_P(QRFPanelChoiceTest, TheRowsFollowTheChosenRecordsAndTheAttachmentsBoxIsNeverOffered)
{
    tick(GetParam().ticked);
    selectRecord(QString::fromUtf8(GetParam().highlighted));
    QRFEmailPanel& panel = controller->cloudAccount().qRFEmailPanel();
    panel.mqRFEmailAttachment()->setChecked(true);
    bool seen = false;
    script["mqRFEmailPanel"].push_back([&](QWidget&) {
        seen = true;
        EXPECT_EQ(panel.row(1)->isEnabled(), GetParam().rowOneEnabled);
        EXPECT_EQ(panel.mqRFEmailOptionMatrix()->checkedId(), GetParam().rowChecked);
        EXPECT_EQ(panel.row(1)->text(), QString::fromUtf8(GetParam().rowOneTitle));
        EXPECT_EQ(panel.mqRFFileNameField()->text(), QStringLiteral("Tessarin Export"));
        EXPECT_TRUE(panel.mqRFEmailAttachment()->isHidden());
        EXPECT_FALSE(panel.mqRFEmailAttachment()->isChecked());
        panel.cancelButton()->click();
    });
    controller->cloudAccount().emailSelectedFileMenuOption();
    settle();
    EXPECT_TRUE(seen);
    EXPECT_FALSE(panel.isVisible());
    EXPECT_TRUE(relay.mails.isEmpty());
    EXPECT_TRUE(mailFolders().isEmpty());
    EXPECT_FALSE(shown.contains(QStringLiteral("mqrfExportPasswordPanel")));
}

INSTANTIATE_TEST_SUITE_P(Chosen, QRFPanelChoiceTest,
    ::testing::Values(ChosenCase{"None", {}, "", false, 0, "Email 0 selected records"},
        ChosenCase{"Highlighted", {}, "Office wiki", true, 1, "Email 1 selected record"},
        ChosenCase{
            "ThreeTicked", {"Bank portal", "Car insurance", "Office wiki"}, "", true, 1, "Email 3 selected records"},
        // The ticked records are the ones taken, not the one highlighted beside them.
        ChosenCase{"TwoTickedOneHighlighted", {"Bank portal", "Car insurance"}, "Office wiki", true, 1,
            "Email 2 selected records"}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(MailedExportFixture, AnEmptyNameIsRefusedAndTheSheetStays)
{
    script["mqRFEmailPanel"].push_back([](QWidget& window) {
        auto& panel = static_cast<QRFEmailPanel&>(window);
        panel.mqRFFileNameField()->clear();
        panel.okButton()->click();
    });
    bool keptUp = false;
    script["mqRFEmailPanel"].push_back([&keptUp](QWidget& window) {
        keptUp = window.isVisible();
        static_cast<QRFEmailPanel&>(window).cancelButton()->click();
    });
    controller->cloudAccount().mailSelectedFile();
    settle();
    EXPECT_EQ(messages(), QStringList{"Please, enter a name for qRF file that is to be emailed"});
    EXPECT_TRUE(keptUp);
    EXPECT_TRUE(relay.mails.isEmpty());
    EXPECT_TRUE(mailFolders().isEmpty());
}

// The first command selects row 1 whatever is chosen; with nothing chosen nothing is exported.
TEST_F(MailedExportFixture, RowOneWithNothingChosenExportsNothing)
{
    qrfPanelOK();
    controller->cloudAccount().mailSelectedFile();
    settle();
    EXPECT_EQ(messages(), QStringList{"No records selected, please select records to email."});
    EXPECT_FALSE(shown.contains(QStringLiteral("mqrfExportPasswordPanel")));
    EXPECT_TRUE(mailFolders().isEmpty());
    EXPECT_TRUE(relay.mails.isEmpty());
}

// Row 0 exports every record, row 1 the chosen ones, each as a folder export holding the file that is mailed.
TEST_F(MailedExportFixture, TheChosenRowGivesTheExportsScope)
{
    qint64 sizes[2] = {0, 0};
    tick({QStringLiteral("Bank portal")});
    for (const int row : {0, 1}) {
        script["mqRFEmailPanel"].push_back([row](QWidget& window) {
            auto& panel = static_cast<QRFEmailPanel&>(window);
            panel.row(row)->setChecked(true);
            panel.mqRFFileNameField()->setText(QStringLiteral("My records"));
            panel.okButton()->click();
        });
        confirmExport();
        sendMailTo(kRecipient);
        controller->cloudAccount().emailSelectedFile();
        settle();
        ASSERT_EQ(relay.mails.size(), row + 1);
        const QString attachment = relay.mails.last().at(4);
        EXPECT_TRUE(attachment.endsWith(QStringLiteral("/My records.zip/My records.zip"))) << attachment.toStdString();
        EXPECT_TRUE(mailedFileExisted);
        sizes[row] = QFileInfo(attachment).size();
        relay.pending(true);
        EXPECT_TRUE(mailFolders().isEmpty());
    }
    EXPECT_GT(sizes[0], sizes[1]);
    EXPECT_GT(sizes[1], 0);
    EXPECT_FALSE(controller->mIsqRFEmail());
}

// With nothing ticked, row 1 mails the record highlighted in the list: the mailed file, read back by the import,
// holds that record alone.
TEST_F(MailedExportFixture, RowOneWithNothingTickedMailsTheHighlightedRecord)
{
    selectRecord(QStringLiteral("Car insurance"));
    qrfPanelOK();
    confirmExport();
    sendMailTo(kRecipient);
    controller->cloudAccount().emailSelectedFile();
    settle();
    EXPECT_TRUE(messages().isEmpty()) << messages().join(u'|').toStdString();
    ASSERT_EQ(relay.mails.size(), 1);
    const UnpackedQRFArchive unpacked(relay.mails.last().at(4));
    ASSERT_EQ(unpacked.result(), ZipArchive::Result::Ok);
    const QDir folder(unpacked.qrfFolder());
    const QStringList files = folder.entryList({QStringLiteral("*.qrf")}, QDir::Files);
    ASSERT_EQ(files.size(), 1) << files.join(u',').toStdString();
    QStringList names;
    EXPECT_EQ(FacadeExchange(facade()).importQRFFile(folder.filePath(files.first()), kExportPassword, &names),
        FacadeExchange::kSuccess);
    EXPECT_EQ(names, QStringList{QStringLiteral("Car insurance")});
    relay.pending(true);
    EXPECT_TRUE(mailFolders().isEmpty());
}

// --- The mail panel ---

struct RecipientCase {
    const char* name;
    const char* to;
    const char* title;
    const char* message;
};

// The mail panel of an account on a host without a controller or window.
class MailPanelRecipientTest : public MailedExportFixture, public ::testing::WithParamInterface<RecipientCase> {
protected:
    void TearDown() override
    {
        account.reset();
        MailedExportFixture::TearDown();
    }

    FakeCloudAccountHost host;
    std::unique_ptr<CloudAccount> account = std::make_unique<CloudAccount>(host, host.lock.unlockedSession());
};

TEST_P(MailPanelRecipientTest, AMissingOrInvalidRecipientKeepsThePanel)
{
    const QString file = homePath(QStringLiteral("export.qrf"));
    ASSERT_TRUE(QFile(file).open(QIODevice::WriteOnly));
    script["mSingleRecordEmailPanel"].push_back([](QWidget& window) {
        auto& panel = static_cast<SingleRecordEmailPanel&>(window);
        EXPECT_TRUE(panel.toField()->text().isEmpty());
        EXPECT_EQ(panel.subjectField()->text(), QStringLiteral("Tessarin Export"));
        EXPECT_EQ(panel.attachmentLabel()->text(), QStringLiteral("export.qrf"));
        panel.toField()->setText(QString::fromUtf8(GetParam().to));
        panel.sendButton()->click();
    });
    bool keptUp = false;
    script["mSingleRecordEmailPanel"].push_back([&keptUp](QWidget& window) {
        keptUp = window.isVisible();
        static_cast<SingleRecordEmailPanel&>(window).cancelButton()->click();
    });
    account->sendMailWithAttachment(file);
    settle();
    ASSERT_EQ(alerts.alerts().size(), 1);
    EXPECT_EQ(alerts.alerts().first().title, QString::fromUtf8(GetParam().title));
    EXPECT_EQ(alerts.alerts().first().message, QString::fromUtf8(GetParam().message));
    EXPECT_TRUE(keptUp);
    EXPECT_FALSE(account->singleRecordEmailPanel().isVisible());
    EXPECT_TRUE(relay.mails.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Recipients, MailPanelRecipientTest,
    ::testing::Values(RecipientCase{"Empty", "", "Missing: Email", "Please enter 'To:' email."},
        RecipientCase{"Invalid", "not an address", "Error: Email", "Please enter valid email."}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(MailedExportFixture, TheMailGoesFromTheDefaultUserAndTheOfferLogsIt)
{
    const QString file = homePath(QStringLiteral("export.qrf"));
    ASSERT_TRUE(QFile(file).open(QIODevice::WriteOnly));
    // "No" first: nothing opens.
    controller->cloudAccount().askForSendingMailWithAttachment(file);
    EXPECT_FALSE(shown.contains(QStringLiteral("mSingleRecordEmailPanel")));
    EXPECT_FALSE(eventLogged(QStringLiteral("Email Record")));

    script["mSingleRecordEmailPanel"].push_back([](QWidget& window) {
        auto& panel = static_cast<SingleRecordEmailPanel&>(window);
        panel.toField()->setText(kRecipient);
        panel.fromField()->setText(QStringLiteral("someone.else@example.com"));
        panel.subjectField()->setText(QStringLiteral("Our records"));
        panel.messageView()->setPlainText(QStringLiteral("Here they are"));
        panel.sendButton()->click();
    });
    alerts.answerNext(kAlertAlternateReturn);
    controller->cloudAccount().askForSendingMailWithAttachment(file);
    settle();
    ASSERT_GE(alerts.alerts().size(), 2);
    EXPECT_EQ(alerts.alerts().at(1).title, QStringLiteral("Send Mail"));
    EXPECT_EQ(alerts.alerts().at(1).message, QStringLiteral("Do you want to mail the exported file ?"));
    EXPECT_EQ(alerts.alerts().at(1).defaultButton, QStringLiteral("No"));
    const QString user = facade().getDefaultUser();
    ASSERT_EQ(relay.mails.size(), 1);
    EXPECT_EQ(relay.mails.first(),
        (QStringList{user, kRecipient, QStringLiteral("Our records"), QStringLiteral("Here they are"), file}));
    EXPECT_EQ(controller->cloudAccount().singleRecordEmailPanel().fromField()->text(), user);
    EXPECT_FALSE(controller->cloudAccount().singleRecordEmailPanel().isVisible());
    EXPECT_TRUE(eventLogged(QStringLiteral("Email Record")));
    // The person's own export is theirs: mailing it never removes it.
    relay.pending(true);
    EXPECT_TRUE(QFileInfo::exists(file));
}

// --- The offer after an export ---

enum class OfferAnswer { Yes, No };

struct ExportOfferCase {
    const char* name;
    bool recordItem; // the record menu's "Export/Email qRF", else File > Export > qRF
    bool relayConfigured;
    OfferAnswer answer;
    bool offered;
    bool mailed;
};

class ExportOfferTest : public MailedExportFixture, public ::testing::WithParamInterface<ExportOfferCase> {
protected:
    FakeFilePanels panels;
};

// The record menu's export mails what it wrote when the person says so; the File menu's export offers nothing.
// Either way the person's export stays where they put it.
TEST_P(ExportOfferTest, TheRecordItemsExportOffersToMailTheFileItWrote)
{
    const ExportOfferCase& c = GetParam();
    relay.configured = c.relayConfigured;
    const QString chosen = homePath(QStringLiteral("records.zip"));
    panels.answerNext(chosen);
    confirmExport();
    sendMailTo(kRecipient);
    alerts.answerNext(kAlertDefaultReturn); // "Export completed successfully."
    alerts.answerNext(c.answer == OfferAnswer::Yes ? kAlertAlternateReturn : kAlertDefaultReturn);
    if (c.recordItem)
        controller->exportItemsToQRF();
    else
        controller->exportSelectedFile(MenuItemTags::kExportQRFTag);
    settle();

    const QString written = MailExportFiles::writtenFile(chosen);
    ASSERT_TRUE(QFileInfo(written).isFile());
    QStringList expected{QStringLiteral("Export completed successfully.")};
    if (c.offered)
        expected << QStringLiteral("Do you want to mail the exported file ?");
    EXPECT_EQ(messages(), expected);
    EXPECT_EQ(shown.contains(QStringLiteral("mSingleRecordEmailPanel")), c.mailed);
    EXPECT_EQ(eventLogged(QStringLiteral("Email Record")), c.mailed);
    ASSERT_EQ(relay.mails.size(), c.mailed ? 1 : 0);
    if (c.mailed) {
        EXPECT_EQ(relay.mails.first().at(1), kRecipient);
        EXPECT_EQ(relay.mails.first().at(4), written);
        EXPECT_EQ(controller->cloudAccount().singleRecordEmailPanel().attachmentLabel()->text(),
            QFileInfo(written).fileName());
        relay.pending(true);
    }
    EXPECT_TRUE(QFileInfo(written).isFile());
    EXPECT_TRUE(mailFolders().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Offers, ExportOfferTest,
    ::testing::Values(ExportOfferCase{"RecordItem_Yes", true, true, OfferAnswer::Yes, true, true},
        ExportOfferCase{"RecordItem_No", true, true, OfferAnswer::No, true, false},
        ExportOfferCase{"RecordItem_NoRelay", true, false, OfferAnswer::Yes, false, false},
        ExportOfferCase{"FileMenu", false, true, OfferAnswer::Yes, false, false}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// --- Every entry point: through the relay, nothing left behind ---

enum class EntryPoint { Item116, ActionBarEmail, RecordItem, AutomaticBackup };
enum class Ending { Sent, Failed, Quit };

struct EntryCase {
    const char* name;
    EntryPoint entry;
    Ending ending;
};

// The exchange's side of the action bar's Email as the application installs it: the export over the facade, the
// mail to the controller's mail panel.
class ControllerMailExport : public RecordFileExport {
public:
    explicit ControllerMailExport(TKController& controller)
        : m_controller(controller)
    {
        m_previous = install(this);
    }
    ~ControllerMailExport() override { install(m_previous); }
    bool exportAsQRFFile(const TKIndexSet& items, bool allRecords, const QString& path, const QString& password,
        int kind, QString*) override
    {
        return FacadeExchange().exportAsQRFFile(&items, allRecords, path, password, kind) == FacadeExchange::kSuccess;
    }
    void sendMailWithAttachment(const QString& path) override { m_controller.sendMailWithAttachment(path); }

private:
    TKController& m_controller;
    RecordFileExport* m_previous = nullptr;
};

class EntryPointTest : public MailedExportFixture, public ::testing::WithParamInterface<EntryCase> {
protected:
    EntryPointTest() { fixturePassword = QStringLiteral("master pass"); }
    FakeBackupExport backupExport;
};

TEST_P(EntryPointTest, MailsThroughTheRelayAndLeavesNoFileBehind)
{
    const EntryCase& c = GetParam();
    std::optional<ControllerMailExport> exchange;
    switch (c.entry) {
    case EntryPoint::Item116:
        tick({QStringLiteral("Bank portal")});
        qrfPanelOK();
        confirmExport();
        sendMailTo(kRecipient);
        controller->cloudAccount().emailSelectedFileMenuOption();
        break;
    case EntryPoint::ActionBarEmail:
        exchange.emplace(*controller);
        tick({QStringLiteral("Bank portal")});
        script["_shareRecordsPasswordWindow"].push_back([](QWidget& window) {
            auto& passwords = static_cast<ShareRecordsPasswordWindow&>(window);
            passwords.filenameField()->setText(QStringLiteral("records"));
            passwords.passwordField()->setText(kExportPassword);
            // Its OK does the export and opens the mail panel at once: after this answer has returned, so the
            // mail panel is answered too.
            QTimer::singleShot(0, &passwords, [&passwords] { passwords.okButton()->click(); });
        });
        sendMailTo(kRecipient);
        widgetNamed<QPushButton>(controller->mainWindow(), "_emailRecordsButton")->click();
        break;
    case EntryPoint::RecordItem:
        selectRecord(QStringLiteral("Car insurance"));
        confirmExport();
        sendMailTo(kRecipient);
        controller->cloudAccount().emailTheSelectedItemToQRF();
        break;
    case EntryPoint::AutomaticBackup: {
        ASSERT_EQ(facade().setAutoBackup(true, 0), FacadeResult::Success);
        backupExport.write = [](const QString& folder) {
            QFile file(folder + QStringLiteral("/backup.qrf"));
            return file.open(QIODevice::WriteOnly) && file.write("backup") == 6;
        };
        controller->checkForAutoBackup();
        break;
    }
    }
    settle();
    ASSERT_EQ(relay.mails.size(), 1) << shown.join(u',').toStdString();
    const QString attachment = relay.mails.first().at(4);
    if (c.entry != EntryPoint::AutomaticBackup) {
        EXPECT_EQ(relay.mails.first().at(1), kRecipient);
        EXPECT_TRUE(mailedFileExisted);
    }
    // Its own private folder, apart from the folder a device sync empties.
    ASSERT_EQ(mailFolders().size(), 1);
    const QString folder = mailFolders().first();
    EXPECT_TRUE(SafePath::isStrictlyInside(attachment, folder)) << attachment.toStdString();
    EXPECT_EQ(QFileInfo(folder).permissions() & 0x0077, QFileDevice::Permissions());
    EXPECT_FALSE(SafePath::isStrictlyInside(attachment, Paths::deviceWorkingFolder()));
    EXPECT_TRUE(QFileInfo(attachment).isFile());

    switch (c.ending) {
    case Ending::Sent:
        relay.pending(true);
        break;
    case Ending::Failed:
        relay.pending(false);
        break;
    case Ending::Quit:
        controller->applicationWillTerminate();
        break;
    }
    EXPECT_TRUE(mailFolders().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(attachment));
    const bool userStarted = c.entry != EntryPoint::AutomaticBackup;
    EXPECT_EQ(messages().contains(kNotSent), userStarted && c.ending == Ending::Failed);
    EXPECT_EQ(eventLogged(QStringLiteral("Automatic Backup Not Sent")), !userStarted && c.ending == Ending::Failed);
    const QByteArray logs = logsWritten();
    EXPECT_FALSE(logs.contains(kRecipient.toUtf8()));
}

INSTANTIATE_TEST_SUITE_P(EntryPoints, EntryPointTest,
    ::testing::Values(EntryCase{"Item116_Sent", EntryPoint::Item116, Ending::Sent},
        EntryCase{"Item116_Failed", EntryPoint::Item116, Ending::Failed},
        EntryCase{"Item116_Quit", EntryPoint::Item116, Ending::Quit},
        EntryCase{"ActionBar_Sent", EntryPoint::ActionBarEmail, Ending::Sent},
        EntryCase{"ActionBar_Failed", EntryPoint::ActionBarEmail, Ending::Failed},
        EntryCase{"ActionBar_Quit", EntryPoint::ActionBarEmail, Ending::Quit},
        EntryCase{"RecordItem_Sent", EntryPoint::RecordItem, Ending::Sent},
        EntryCase{"RecordItem_Failed", EntryPoint::RecordItem, Ending::Failed},
        EntryCase{"RecordItem_Quit", EntryPoint::RecordItem, Ending::Quit},
        EntryCase{"Backup_Sent", EntryPoint::AutomaticBackup, Ending::Sent},
        EntryCase{"Backup_Failed", EntryPoint::AutomaticBackup, Ending::Failed},
        EntryCase{"Backup_Quit", EntryPoint::AutomaticBackup, Ending::Quit}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// Without a configured service each command says so, and nothing is exported or opened.
TEST_F(MailedExportFixture, WithoutAServiceEveryCommandSaysSoAndExportsNothing)
{
    CloudSettings::setForTesting(CloudSettings());
    relay.configured = false;
    tick({QStringLiteral("Bank portal")});
    selectRecord(QStringLiteral("Car insurance"));
    const std::vector<std::function<void()>> commands{[this] { controller->cloudAccount().emailSelectedFile(); },
        [this] { controller->cloudAccount().mailSelectedFile(); },
        [this] { controller->cloudAccount().emailTheSelectedItemToQRF(); },
        [this] { widgetNamed<QPushButton>(controller->mainWindow(), "_emailRecordsButton")->click(); }};
    for (const auto& command : commands) {
        const qsizetype before = alerts.alerts().size();
        command();
        settle();
        ASSERT_EQ(alerts.alerts().size(), before + 1);
        EXPECT_EQ(alerts.alerts().last().message, TSNRequestManager::kNotConfiguredMessage);
    }
    EXPECT_TRUE(shown.isEmpty());
    EXPECT_TRUE(mailFolders().isEmpty());
    EXPECT_TRUE(relay.mails.isEmpty());
}

TEST_F(MailedExportFixture, TheShareButtonSaysSoWithoutAService)
{
    controller->cloudService = false;
    controller->cloudAccount().shareRecordButtonTapped();
    EXPECT_EQ(messages(), QStringList{TSNRequestManager::kNotConfiguredMessage});
}

// --- Names ---

struct NameCase {
    const char* name;
    QString field1;
    QString onDisk;
};

TEST(MailExportNamesTest, AWantedNameBecomesOneSafeName)
{
    const std::vector<NameCase> cases{
        {"Climbing", QStringLiteral("../../x"), QStringLiteral("x")},
        {"Slash", QStringLiteral("a/b"), QStringLiteral("ab")},
        {"Empty", QString(), QStringLiteral("Tessarin Export")},
        {"OnlyDots", QStringLiteral(".."), QStringLiteral("Tessarin Export")},
        {"Hidden", QStringLiteral(".hidden"), QStringLiteral("hidden")},
        {"Long", QString(300, u'n'), QString(100, u'n')},
        {"FormBreaking", QStringLiteral("x\r\nname=\"y"), QStringLiteral("xname=\"y")},
        {"Nul", QStringLiteral("a") + QChar(0) + QStringLiteral("b"), QStringLiteral("ab")},
        {"Plain", QStringLiteral("Bank portal"), QStringLiteral("Bank portal")},
    };
    for (const NameCase& c : cases) {
        EXPECT_EQ(MailExportFiles::safeFileName(c.field1), c.onDisk) << c.name;
        EXPECT_EQ(MailExportFiles::isAcceptableFileName(c.field1), c.field1 == c.onDisk) << c.name;
    }
}

TEST_F(MailedExportFixture, TheRecordItemNamesTheFileAfterTheSafeFirstField)
{
    QVariantMap record;
    const std::uint32_t item = itemIndexOf(QStringLiteral("Car insurance"));
    ASSERT_EQ(facade().propertiesofItem(item, &record), FacadeResult::Success);
    record.insert(fieldKey(0), QStringLiteral("../../x"));
    ASSERT_EQ(facade().replaceItem(record, item), FacadeResult::Success);
    controller->reloadRecordTable();
    selectRecord(QStringLiteral("../../x"));
    confirmExport();
    sendMailTo(kRecipient);
    controller->cloudAccount().emailTheSelectedItemToQRF();
    settle();
    ASSERT_EQ(relay.mails.size(), 1);
    EXPECT_EQ(QFileInfo(relay.mails.first().at(4)).fileName(), QStringLiteral("x.qrf"));
    relay.pending(true);
}

// --- The automatic backup ---

class BackupMailFixture : public MailedExportFixture {
protected:
    BackupMailFixture() { fixturePassword = QStringLiteral("master pass"); }
};

TEST_F(BackupMailFixture, AFailedBackupMailIsRetriedAtTheNextStart)
{
    FakeBackupExport backupExport;
    backupExport.write = [](const QString& folder) {
        QFile file(folder + QStringLiteral("/backup.qrf"));
        return file.open(QIODevice::WriteOnly) && file.write("backup") == 6;
    };
    ASSERT_EQ(facade().setAutoBackup(true, 7), FacadeResult::Success);
    // Due: never sent.
    facade().putBackAutoBackupDate(QVariant());
    controller->checkForAutoBackup();
    ASSERT_EQ(relay.mails.size(), 1);
    relay.pending(false);
    EXPECT_FALSE(facade().autoBackupDate().isValid());
    // The next start: due again, sent once, then not again within the week.
    controller->checkForAutoBackup();
    ASSERT_EQ(relay.mails.size(), 2);
    relay.pending(true);
    EXPECT_TRUE(facade().autoBackupDate().isValid());
    controller->checkForAutoBackup();
    EXPECT_EQ(relay.mails.size(), 2);
    EXPECT_TRUE(mailFolders().isEmpty());
}

} // namespace
