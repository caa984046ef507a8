// Sending records to another cloud account through the share sheet, and taking in the packages other accounts sent
// through the records-received panel, against the stand-in service's sharing mailbox.
#include "StandInServiceFixture.h"

#include "app/MainWindow.h"
#include "app/MenuItemTags.h"
#include "app/ReceivedRecordsOutline.h"
#include "app/RecordBrowser/RecordListModel.h"
#include "app/RecordDetailsPane.h"
#include "app/RecordsReceivedPanel.h"
#include "app/ShareRecordsSheet.h"
#include "cloud/CloudPreferenceKeys.h"
#include "cloud/SharedRecords.h"
#include "cloud/TSNServerCommunicator.h"
#include "editors/TSNRecordDetailsViewController.h"
#include "facade/StoredItemKeys.h"
#include "model/SettingsKeys.h"
#include "support/GuiFixture.h"
#include "support/SharedPayload.h"
#include "support/WidgetNamed.h"
#include "widgets/MenuValidator.h"
#include "widgets/QtAlertPresenter.h"

#include <QAction>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFile>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace {

const QString kOwnAddress = QStringLiteral("anna.berg@example.org");
const QString kAccountPassword = QStringLiteral("Cloud pass 1");
const QString kSharePassword = QStringLiteral("pw-1");
const QString kFriend = QStringLiteral("bob@example.com");
const QString kTitleKey = QStringLiteral("Field 1");

// Shows one stored record in the details view.
struct SharingDetailsPane : RecordDetailsPane {
    std::int64_t index = -1;
    void setRecordDictionary(const QVariantMap&, std::int64_t) override { }
    void setRecordDictionary(const QVariantMap&) override { }
    void reloadDetailsTable() override { }
    std::int64_t recordIndex() const override { return index; }
};

class RecordSharingTest : public StandInServiceFixture {
protected:
    void SetUp() override
    {
        StandInServiceFixture::SetUp();
        useFixtureData();
        facade().changeDefaultUser(kOwnAddress);
        ASSERT_EQ(facade().getDefaultUser(), kOwnAddress);
        chooseSyncMethod(SyncMethod::kCloud);
        startService(kOwnAddress, {kAccountPassword, 1, 1, {}});
        accounts->answerAlso(
            {"sendRecords.php", "receiveRecordSummary.php", "receiveRecordDetails.php", "receiveRecordDelete.php"});
        accounts->setSignedIn(kOwnAddress);
        controller = &makeShownController();
        installCloud(*controller);
        // Signed in: the password in use is the account's.
        controller->lockFlow().setMPassword(kAccountPassword);
        if (!withDetailsView)
            controller->setRecordDetailsPane(&pane);
    }

    void TearDown() override
    {
        if (!withDetailsView)
            controller->setRecordDetailsPane(nullptr);
        StandInServiceFixture::TearDown();
    }

    QAction& menuItem(int tag) { return *controller->mainWindow()->menuItemWithTag(tag); }

    // A package from the sender to this account, of records with these titles, under kSharePassword.
    void receivePackage(const QString& sender, const QStringList& titles)
    {
        QVariantList records;
        for (const QString& title : titles)
            records.append(QVariantMap{{kTitleKey, title}, {QStringLiteral("Field 2"), QStringLiteral("secret")}});
        const std::optional<QVariantMap> payload =
            SharedRecords::getJSONDataForRecords(records, kOwnAddress, kSharePassword, false);
        ASSERT_TRUE(payload);
        accounts->setSignedIn(sender);
        ASSERT_EQ(cloudManager->shareRecordsSecurely(*payload), 1);
        accounts->setSignedIn(kOwnAddress);
    }

    QStringList storedTitles()
    {
        QStringList titles;
        for (const QVariant& item : facade().mItems())
            titles << item.toMap().value(kTitleKey).toString();
        return titles;
    }
    QStringList listedTitles()
    {
        QStringList titles;
        RecordListModel& model = *controller->recordListModel();
        for (int row = 0; row < model.rowCount(); ++row)
            titles << model.index(row).data(RecordListModel::RecordRole).toMap().value(kTitleKey).toString();
        return titles;
    }
    QList<qint64> waitingReferences()
    {
        QList<qint64> references;
        for (const StandInAccounts::WaitingPackage& package : accounts->packages())
            references << package.reference;
        return references;
    }

    // Fills the share sheet once it is up and presses OK; a sheet an alert kept open is then cancelled. Whether it
    // stayed open, and whether the offline notice showed.
    struct SheetOutcome {
        bool shown = false;
        bool stayedOpen = false;
        bool offlineNotice = false;
    };
    SheetOutcome shareThrough(const std::function<void()>& open, const QString& recipient, const QString& password,
        const QString& confirmation)
    {
        SheetOutcome outcome;
        soon([&] {
            ShareRecordsSheet& sheet = controller->cloudAccount().shareRecordsSheet();
            outcome.shown = sheet.isVisible();
            outcome.offlineNotice = sheet.offlineNotice()->isVisible();
            sheet.recipientField()->setText(recipient);
            sheet.passwordField()->setText(password);
            sheet.confirmPasswordField()->setText(confirmation);
            sheet.okButton()->click();
            outcome.stayedOpen = sheet.isVisible();
            if (outcome.stayedOpen)
                sheet.cancelButton()->click();
        });
        open();
        return outcome;
    }

    // The newest request the script was sent.
    StandInHttpsServer::Request lastSent(const QString& script) const
    {
        const QList<StandInHttpsServer::Request> log = server->log();
        for (auto request = log.crbegin(); request != log.crend(); ++request) {
            if (request->script() == script)
                return *request;
        }
        return {};
    }

    RecordsReceivedPanel& panel() { return controller->cloudAccount().recordsReceivedPanel(); }
    ReceivedRecordsOutline& outline() { return controller->mRecordsReceivedOutlineView(); }
    void selectPackage(int row)
    {
        outline().selectionModel()->setCurrentIndex(
            outline().model()->index(row, 0), QItemSelectionModel::ClearAndSelect);
    }

    SharingDetailsPane pane;
    // The window's own record details view stands in the details slot, not the fake pane.
    bool withDetailsView = false;
    RecordingController* controller = nullptr;
};

// --- The share sheet ---

// Where a person opens the share sheet, with the records each entry shares.
struct ShareEntry {
    const char* name;
    std::function<void(RecordSharingTest& test, RecordingController& controller)> open;
    QStringList sharedTitles;
    // What the sheet says goes.
    const char* sheetSays;
};

struct ShareInput {
    QString recipient;
    QString password;
    QString confirmation;
    QString title; // of the alert OK leads to
    QString message;
};

class ShareEntryTest : public RecordSharingTest, public ::testing::WithParamInterface<ShareEntry> { };

TEST_P(ShareEntryTest, EachInputFaultKeepsTheSheetOpenAndAValidShareSendsTheChosenRecords)
{
    const ShareEntry& entry = GetParam();
    controller->setEditingRecordsList(true);
    for (const QString& title : {QStringLiteral("Bank portal"), QStringLiteral("Car insurance")})
        controller->recordBrowser().tickedRecords().insert(itemIndexOf(title), data->storedRecord(title));
    pane.index = itemIndexOf(QStringLiteral("Mail account"));
    const QString error = QStringLiteral("Error!");
    const QString shared = entry.sharedTitles.size() == 1
        ? QStringLiteral("1 record was shared")
        : QStringLiteral("%1 records were shared").arg(entry.sharedTitles.size());
    const QList<ShareInput> inputs{
        {QString(), kSharePassword, kSharePassword, QStringLiteral("Tessarin Dadi"),
            QStringLiteral("Recipient email cannot be left empty")},
        {QStringLiteral("a@b"), kSharePassword, kSharePassword, error, QStringLiteral("Please enter a valid email")},
        {kOwnAddress, kSharePassword, kSharePassword, error, QStringLiteral("You cannot share records with yourself")},
        {kFriend, QString(), QString(), error, QStringLiteral("Password field cannot be left empty")},
        {kFriend, QString(), kSharePassword, error, QStringLiteral("Passwords do not match. Please try again.")},
        {kFriend, kSharePassword, QStringLiteral("pw-2"), error,
            QStringLiteral("Passwords do not match. Please try again.")},
        // The own address in other letters is another recipient as far as this check goes.
        {kOwnAddress.toUpper(), kSharePassword, kSharePassword, QStringLiteral("Tessarin Dadi"), shared},
        {kFriend, kSharePassword, kSharePassword, QStringLiteral("Tessarin Dadi"), shared},
    };
    for (const ShareInput& input : inputs) {
        SCOPED_TRACE(input.recipient.toStdString() + " / " + input.message.toStdString());
        const qsizetype before = alerts.alerts().size();
        const SheetOutcome outcome =
            shareThrough([&] { entry.open(*this, *controller); }, input.recipient, input.password, input.confirmation);
        EXPECT_TRUE(outcome.shown);
        ASSERT_EQ(alerts.alerts().size(), before + 1);
        EXPECT_EQ(alerts.alerts().last().title, input.title);
        EXPECT_EQ(alerts.alerts().last().message, input.message);
        EXPECT_EQ(outcome.stayedOpen, input.message != shared);
    }

    const QList<StandInAccounts::WaitingPackage> packages = accounts->packages();
    ASSERT_EQ(packages.size(), 2);
    EXPECT_EQ(packages.at(0).recipient, kOwnAddress.toUpper());
    EXPECT_EQ(packages.at(1).recipient, kFriend);
    EXPECT_EQ(packages.at(1).sender, kOwnAddress);
    const SharedPayload sent = SharedPayload::read(lastSent(QStringLiteral("sendRecords.php")));
    EXPECT_EQ(sent.recipient, kFriend);
    EXPECT_EQ(sent.password, kSharePassword);
    QStringList titles;
    for (const QVariant& record : sent.records)
        titles << record.toMap().value(QStringLiteral("v1")).toString();
    EXPECT_EQ(titles, entry.sharedTitles);
    EXPECT_EQ(sent.numRecords.toInt(), entry.sharedTitles.size());
    // The sheet named the records that went.
    EXPECT_EQ(controller->cloudAccount().shareRecordsSheet().recordsLine()->text(), QString::fromUtf8(entry.sheetSays));
    // Nothing of the temporary password stays in the sheet.
    EXPECT_TRUE(controller->cloudAccount().shareRecordsSheet().passwordField()->text().isEmpty());
    EXPECT_TRUE(controller->cloudAccount().shareRecordsSheet().confirmPasswordField()->text().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Entries, ShareEntryTest,
    ::testing::Values(ShareEntry{"ShareButton",
                          [](RecordSharingTest&, RecordingController& c) {
                              widgetNamed<QPushButton>(c.mainWindow(), "_shareRecordsButton")->click();
                          },
                          {QStringLiteral("Bank portal"), QStringLiteral("Car insurance")},
                          "Sends 2 records: \u201CBank portal\u201D, \u201CCar insurance\u201D."},
        ShareEntry{"Item117",
            [](RecordSharingTest&, RecordingController& c) {
                c.performMenuAction(*c.mainWindow()->menuItemWithTag(MenuItemTags::kShareRecordsMenuItemTag));
            },
            {QStringLiteral("Mail account")}, "Sends the record \u201CMail account\u201D."},
        ShareEntry{"DetailsViewButton",
            [](RecordSharingTest&, RecordingController& c) { c.cloudAccount().shareRecordButtonTapped(); },
            {QStringLiteral("Mail account")}, "Sends the record \u201CMail account\u201D."},
        ShareEntry{"ContextualItem",
            [](RecordSharingTest&, RecordingController& c) {
                if (c.mItemContextualMenu() == nullptr)
                    c.createItemContextualMenu();
                for (QAction* item : c.mItemContextualMenu()->actions()) {
                    if (MenuValidator::tag(*item) == 711) { // "Share Securely"
                        c.performMenuAction(*item);
                        return;
                    }
                }
                ADD_FAILURE() << "no contextual item 711";
            },
            {QStringLiteral("Mail account")}, "Sends the record \u201CMail account\u201D."}),
    [](const ::testing::TestParamInfo<ShareEntry>& testCase) { return std::string(testCase.param.name); });

TEST(ShareRecordsSheetText, NamesUpToThreeRecordsAndCountsTheRest)
{
    EXPECT_EQ(ShareRecordsSheet::recordsText({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}),
        QStringLiteral("Sends 3 records: \u201CA\u201D, \u201CB\u201D, \u201CC\u201D."));
    EXPECT_EQ(ShareRecordsSheet::recordsText({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"),
                  QStringLiteral("D"), QStringLiteral("E")}),
        QStringLiteral("Sends 5 records: \u201CA\u201D, \u201CB\u201D, \u201CC\u201D and 2 more."));
}

// Shared records carry no attachment: the sheet says which stay behind, for the record of the details view and for
// ticked records, and the package goes without them.
struct AttachmentShareCase {
    const char* name;
    QStringList ticked; // none: the details view's "Mail account"
    QStringList attached;
    const char* sheetSays;
};

class AttachmentShareTest : public RecordSharingTest, public ::testing::WithParamInterface<AttachmentShareCase> { };

TEST_P(AttachmentShareTest, TheSheetSaysTheAttachmentsStayBehind)
{
    const AttachmentShareCase& row = GetParam();
    for (const QString& title : row.attached) {
        const QString path = homePath(title + QStringLiteral(".bin"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write("attached bytes") == 14);
        file.close();
        ASSERT_TRUE(facade().addAttachment(path, itemIndexOf(title)));
    }
    QStringList shared = row.ticked;
    if (row.ticked.isEmpty()) {
        pane.index = itemIndexOf(QStringLiteral("Mail account"));
        shared = {QStringLiteral("Mail account")};
    } else {
        controller->setEditingRecordsList(true);
        for (const QString& title : row.ticked)
            controller->recordBrowser().tickedRecords().insert(itemIndexOf(title), data->storedRecord(title));
    }
    const SheetOutcome outcome = shareThrough(
        [&] {
            if (row.ticked.isEmpty())
                controller->cloudAccount().shareRecordsFileMenuOption();
            else
                widgetNamed<QPushButton>(controller->mainWindow(), "_shareRecordsButton")->click();
        },
        kFriend, kSharePassword, kSharePassword);
    EXPECT_TRUE(outcome.shown);
    EXPECT_EQ(controller->cloudAccount().shareRecordsSheet().recordsLine()->text(), QString::fromUtf8(row.sheetSays));
    const SharedPayload sent = SharedPayload::read(lastSent(QStringLiteral("sendRecords.php")));
    EXPECT_EQ(sent.records.size(), shared.size());
}

INSTANTIATE_TEST_SUITE_P(Records, AttachmentShareTest,
    ::testing::Values(AttachmentShareCase{"DetailsRecordWithOne", {}, {QStringLiteral("Mail account")},
                          "Sends the record \u201CMail account\u201D. Its attachment stays behind: shared records "
                          "carry no attachments."},
        AttachmentShareCase{"OneOfTwoTicked", {QStringLiteral("Bank portal"), QStringLiteral("Car insurance")},
            {QStringLiteral("Car insurance")},
            "Sends 2 records: \u201CBank portal\u201D, \u201CCar insurance\u201D. The attachment of 1 record stays "
            "behind: shared records carry no attachments."},
        AttachmentShareCase{"BothTicked", {QStringLiteral("Bank portal"), QStringLiteral("Car insurance")},
            {QStringLiteral("Bank portal"), QStringLiteral("Car insurance")},
            "Sends 2 records: \u201CBank portal\u201D, \u201CCar insurance\u201D. The attachments of 2 records "
            "stay behind: shared records carry no attachments."}),
    [](const ::testing::TestParamInfo<AttachmentShareCase>& testCase) { return std::string(testCase.param.name); });

TEST_F(RecordSharingTest, AnyStatusButNoneAndNoConnectionReadsAsShared)
{
    pane.index = itemIndexOf(QStringLiteral("Mail account"));
    struct StatusCase {
        QByteArray answer;
        QString title;
        QString message;
    };
    const QList<StatusCase> cases{
        {R"({"intStatus":1})", QStringLiteral("Tessarin Dadi"), QStringLiteral("1 record was shared")},
        {R"({"intStatus":2})", QStringLiteral("Tessarin Dadi"), QStringLiteral("1 record was shared")},
        {R"({"intStatus":0})", QStringLiteral("Failed"), QStringLiteral("Sharing of record(s) not completed")},
        {R"({"strErrorMsg":"busy"})", QStringLiteral("Failed"), QStringLiteral("Sharing of record(s) not completed")},
    };
    for (const StatusCase& row : cases) {
        SCOPED_TRACE(row.answer.toStdString());
        server->setScript(QStringLiteral("sendRecords.php"), {200, row.answer});
        (void)shareThrough([this] { controller->cloudAccount().shareRecordsFileMenuOption(); }, kFriend, kSharePassword,
            kSharePassword);
        ASSERT_FALSE(alerts.alerts().isEmpty());
        EXPECT_EQ(alerts.alerts().last().title, row.title);
        EXPECT_EQ(alerts.alerts().last().message, row.message);
    }
    // Without a connection nothing is sent at all.
    server->clearLog();
    reachability.status = ReachabilityMonitor::Status::NotReachable;
    (void)shareThrough(
        [this] { controller->cloudAccount().shareRecordsFileMenuOption(); }, kFriend, kSharePassword, kSharePassword);
    EXPECT_EQ(alerts.alerts().last().title, QStringLiteral("Failed"));
    EXPECT_TRUE(scripts().isEmpty());
}

struct ShareOfflineCase {
    const char* name;
    bool offline;
    int accountStatus; // what the account check answers
    bool noticeShown;
    bool accountChecked;
    bool offlineAfter;
};

class ShareOfflineTest : public RecordSharingTest, public ::testing::WithParamInterface<ShareOfflineCase> { };

TEST_P(ShareOfflineTest, SharingGoesOnlineAndTheAccountCheckMayTurnOfflineModeOnAgain)
{
    const ShareOfflineCase& row = GetParam();
    accounts->add(kOwnAddress, {kAccountPassword, row.accountStatus, 1, {}});
    store().setValue(row.offline, CloudKeys::kShouldEnableOfflineMode);
    pane.index = itemIndexOf(QStringLiteral("Mail account"));

    const SheetOutcome outcome = shareThrough(
        [this] { controller->cloudAccount().shareRecordsFileMenuOption(); }, kFriend, kSharePassword, kSharePassword);
    ASSERT_TRUE(cloudManager->waitUntilAllOperationsAreFinished(8000));

    EXPECT_EQ(outcome.offlineNotice, row.noticeShown);
    EXPECT_EQ(alerts.alerts().last().message, QStringLiteral("1 record was shared"));
    const QStringList sent = scripts();
    ASSERT_FALSE(sent.isEmpty());
    EXPECT_EQ(sent.first(), QStringLiteral("sendRecords.php"));
    EXPECT_EQ(sent.contains(QStringLiteral("checkUser.php")), row.accountChecked);
    // The check goes out only once offline mode is off; its answer turns offline mode on again.
    EXPECT_EQ(store().objectForKey(CloudKeys::kShouldEnableOfflineMode).toBool(), row.offlineAfter);
}

INSTANTIATE_TEST_SUITE_P(Modes, ShareOfflineTest,
    ::testing::Values(ShareOfflineCase{"Online", false, 1, false, false, false},
        ShareOfflineCase{"OfflinePasswordStillChanged", true, 8, true, true, true}),
    [](const ::testing::TestParamInfo<ShareOfflineCase>& testCase) { return std::string(testCase.param.name); });

TEST_F(RecordSharingTest, WithoutARecordInTheDetailsViewOrAServiceTheSheetDoesNotOpen)
{
    bool opened = false;
    soon([&] {
        opened = controller->cloudAccount().shareRecordsSheet().isVisible();
        if (opened)
            controller->cloudAccount().shareRecordsSheet().cancelButton()->click();
    });
    controller->performMenuAction(menuItem(MenuItemTags::kShareRecordsMenuItemTag));
    pane.index = itemIndexOf(QStringLiteral("Mail account"));
    controller->cloudService = false;
    controller->performMenuAction(menuItem(MenuItemTags::kShareRecordsMenuItemTag));
    controller->performMenuAction(menuItem(MenuItemTags::kRecordsReceivedMenuItemTag));
    EXPECT_FALSE(opened);
    EXPECT_FALSE(panel().isVisible());
    EXPECT_EQ(messages(),
        (QStringList{QStringLiteral("No records selected, please select records to share."),
            TSNRequestManager::kNotConfiguredMessage, TSNRequestManager::kNotConfiguredMessage}));
    EXPECT_TRUE(scripts().isEmpty());
}

// --- Records received ---

struct ReceivedRecordsEntry {
    const char* name;
    std::function<void(RecordSharingTest& test, RecordingController& controller)> open;
};

class ReceivedRecordsEntryTest : public RecordSharingTest,
                                 public ::testing::WithParamInterface<ReceivedRecordsEntry> { };

TEST_P(ReceivedRecordsEntryTest, NoPackagesOrNoConnectionSaySoAndPackagesOpenThePanel)
{
    const ReceivedRecordsEntry& entry = GetParam();
    const QString none = QStringLiteral("Currently, you do not have any shared records");

    entry.open(*this, *controller);
    EXPECT_EQ(alerts.alerts().last().message, none);
    EXPECT_FALSE(panel().isVisible());

    receivePackage(kFriend, {QStringLiteral("Router"), QStringLiteral("Bank")});
    reachability.status = ReachabilityMonitor::Status::NotReachable;
    const qsizetype before = alerts.alerts().size();
    entry.open(*this, *controller);
    EXPECT_EQ(alerts.alerts().last().message, none);
    EXPECT_GT(alerts.alerts().size(), before);
    EXPECT_FALSE(panel().isVisible());

    reachability.status = ReachabilityMonitor::Status::Reachable;
    const qsizetype shown = alerts.alerts().size();
    entry.open(*this, *controller);
    EXPECT_TRUE(panel().isVisible());
    EXPECT_FALSE(panel().isModal());
    const QList<FakeAlertPresenter::Alert> after = alerts.alerts().mid(shown);
    EXPECT_LE(after.size(), 1); // the start-up prompt's own question at most
    for (const FakeAlertPresenter::Alert& alert : after)
        EXPECT_NE(alert.message, none);
    ASSERT_EQ(outline().model()->rowCount(), 1);
    EXPECT_EQ(
        outline().model()->index(0, 0).data().toString(), QStringLiteral("bob@example.com shared 2 records with you"));
}

INSTANTIATE_TEST_SUITE_P(Entries, ReceivedRecordsEntryTest,
    ::testing::Values(ReceivedRecordsEntry{"Item118",
                          [](RecordSharingTest&, RecordingController& c) {
                              c.performMenuAction(
                                  *c.mainWindow()->menuItemWithTag(MenuItemTags::kRecordsReceivedMenuItemTag));
                          }},
        ReceivedRecordsEntry{"StartupPrompt",
            [](RecordSharingTest&, RecordingController& c) {
                // The service said records wait; Import Now is the prompt's default.
                TKUserDefaults::standardUserDefaults().setValue(1, CloudKeys::kIntReceivedRecords);
                c.showRecordsReceivedAlert();
            }}),
    [](const ::testing::TestParamInfo<ReceivedRecordsEntry>& testCase) { return std::string(testCase.param.name); });

TEST_F(RecordSharingTest, ImportAndDiscardWithoutASelectionSaySoAndKeepThePanel)
{
    receivePackage(kFriend, {QStringLiteral("Router")});
    controller->recordsRecievedFileMenuOption();
    ASSERT_TRUE(panel().isVisible());
    outline().selectionModel()->clearSelection();
    panel().importButton()->click();
    panel().dontImportButton()->click();
    EXPECT_EQ(messages(),
        (QStringList{QStringLiteral("Please select some records to be imported"),
            QStringLiteral("Please select some records which are to be discarded")}));
    EXPECT_TRUE(panel().isVisible());
    EXPECT_EQ(waitingReferences().size(), 1);
    panel().cancelButton()->click();
    EXPECT_FALSE(panel().isVisible());
    EXPECT_EQ(waitingReferences().size(), 1);
}

// A record's row stands for the package that holds it: Import takes in that package, as its heading row does.
TEST_F(RecordSharingTest, ARecordRowSelectedImportsItsPackage)
{
    receivePackage(kFriend, {QStringLiteral("Router"), QStringLiteral("Bank")});
    controller->recordsRecievedFileMenuOption();
    ASSERT_TRUE(panel().isVisible());
    const QModelIndex record = outline().model()->index(1, 0, outline().model()->index(0, 0));
    ASSERT_EQ(record.data().toString(), QStringLiteral("Bank"));
    outline().selectionModel()->setCurrentIndex(record, QItemSelectionModel::ClearAndSelect);
    ASSERT_TRUE(outline().selectionModel()->isSelected(record));
    alerts.answerAccessoryNext(kSharePassword);
    panel().importButton()->click();
    cloudManager->waitForSharedRecordsUploads();
    EXPECT_EQ(alerts.alerts().last().message, QStringLiteral("2 shared records were received"));
    EXPECT_TRUE(storedTitles().contains(QStringLiteral("Router")));
    EXPECT_TRUE(storedTitles().contains(QStringLiteral("Bank")));
    EXPECT_TRUE(waitingReferences().isEmpty());
}

// The panel stays above the main window; an alert of its own opens above the panel, never hidden behind it.
TEST_F(RecordSharingTest, ThePanelsOwnAlertOpensAboveIt)
{
    receivePackage(kFriend, {QStringLiteral("Router")});
    controller->recordsRecievedFileMenuOption();
    ASSERT_TRUE(panel().isVisible());
    QApplication::processEvents();
    ASSERT_EQ(QApplication::activeWindow(), &panel());
    outline().selectionModel()->clearSelection();

    AlertPresenter* fake = setAlertPresenter(&QtAlertPresenter::shared());
    bool shown = false;
    bool staysOnTop = false;
    bool ownedByThePanel = false;
    QString message;
    soon([&] {
        QWidget* alert = QApplication::activeModalWidget();
        shown = alert != nullptr && alert != &panel();
        if (!shown)
            return;
        staysOnTop = alert->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
        ownedByThePanel =
            alert->windowHandle() != nullptr && alert->windowHandle()->transientParent() == panel().windowHandle();
        for (QLabel* label : alert->findChildren<QLabel*>())
            message += label->text();
        alert->close();
    });
    panel().importButton()->click();
    setAlertPresenter(fake);

    ASSERT_TRUE(shown);
    EXPECT_TRUE(message.contains(QStringLiteral("Please select some records to be imported")));
    EXPECT_TRUE(staysOnTop);
    EXPECT_TRUE(ownedByThePanel);
    EXPECT_TRUE(panel().isVisible());
}

struct SharedImportCase {
    const char* name;
    int button; // of the password prompt
    QString password;
    QByteArray detailsAnswer; // replaces the mailbox's answer when given
    QString title; // of the alert after the prompt; empty for none
    QString message;
    bool imported;
};

class SharedImportTest : public RecordSharingTest, public ::testing::WithParamInterface<SharedImportCase> { };

TEST_P(SharedImportTest, TheResultDecidesTheAlertAndWhetherThePackageGoes)
{
    const SharedImportCase& row = GetParam();
    receivePackage(kFriend, {QStringLiteral("Shared router"), QStringLiteral("Shared bank")});
    if (!row.detailsAnswer.isEmpty())
        server->setScript(QStringLiteral("receiveRecordDetails.php"), {200, row.detailsAnswer});
    controller->recordsRecievedFileMenuOption();
    ASSERT_TRUE(panel().isVisible());
    selectPackage(0);
    alerts.answerNext(row.button);
    alerts.answerAccessoryNext(row.password);
    const qsizetype before = alerts.alerts().size();

    panel().importButton()->click();
    cloudManager->waitForSharedRecordsUploads();

    EXPECT_FALSE(panel().isVisible());
    const QList<FakeAlertPresenter::Alert> shown = alerts.alerts().mid(before);
    ASSERT_GE(shown.size(), 1);
    EXPECT_EQ(shown.at(0).title, QStringLiteral("Please enter the password to import"));
    if (row.title.isEmpty()) {
        EXPECT_EQ(shown.size(), 1);
    } else {
        ASSERT_EQ(shown.size(), 2);
        EXPECT_EQ(shown.at(1).title, row.title);
        EXPECT_EQ(shown.at(1).message, row.message);
    }
    EXPECT_EQ(storedTitles().contains(QStringLiteral("Shared router")), row.imported);
    EXPECT_EQ(listedTitles().contains(QStringLiteral("Shared bank")), row.imported);
    EXPECT_EQ(waitingReferences().isEmpty(), row.imported);
}

INSTANTIATE_TEST_SUITE_P(Results, SharedImportTest,
    ::testing::Values(SharedImportCase{"Imported", kAlertDefaultReturn, kSharePassword, {},
                          QStringLiteral("Tessarin Dadi"), QStringLiteral("2 shared records were received"), true},
        SharedImportCase{"EmptyPassword", kAlertDefaultReturn, QString(), {}, QStringLiteral("Error!"),
            QStringLiteral("Password cannot be empty. Please try again."), false},
        SharedImportCase{"ShortPassword", kAlertDefaultReturn, QStringLiteral("pw"), {}, QStringLiteral("Error!"),
            QStringLiteral("Password must be at least 3 characters"), false},
        SharedImportCase{"WrongPassword", kAlertDefaultReturn, QStringLiteral("pw-9"), {}, QStringLiteral("Error!"),
            QStringLiteral("Password is not correct. Please try again."), false},
        SharedImportCase{"PromptCancelled", kAlertAlternateReturn, kSharePassword, {}, {}, {}, false},
        // An answer that neither imports nor says why is no refused password and no import.
        SharedImportCase{"NoAnswer", kAlertDefaultReturn, kSharePassword, R"({"intStatus":0})",
            QStringLiteral("Tessarin Dadi"), TSNServerCommunicator::kFailureMessage, false},
        SharedImportCase{"ServiceUnreachable", kAlertDefaultReturn, kSharePassword, R"({"intStatus":)",
            QStringLiteral("Tessarin Dadi"), TSNServerCommunicator::kFailureMessage, false}),
    [](const ::testing::TestParamInfo<SharedImportCase>& testCase) { return std::string(testCase.param.name); });

TEST_F(RecordSharingTest, DiscardTellsWhetherThePackageWasDeleted)
{
    receivePackage(kFriend, {QStringLiteral("Router")});
    controller->recordsRecievedFileMenuOption();
    selectPackage(0);
    server->setScript(QStringLiteral("receiveRecordDelete.php"), {200, R"({"intStatus":3})"});
    panel().dontImportButton()->click();
    EXPECT_FALSE(panel().isVisible());
    EXPECT_EQ(alerts.alerts().last().message, QStringLiteral("Record(s) were not imported but could not be deleted"));
    EXPECT_EQ(waitingReferences().size(), 1);

    // The service's own answer again: the package still waiting is deleted.
    accounts->answerAlso({"receiveRecordDelete.php"});
    controller->recordsRecievedFileMenuOption();
    selectPackage(0);
    panel().dontImportButton()->click();
    EXPECT_EQ(alerts.alerts().last().message, QStringLiteral("Record(s) have been deleted"));
    EXPECT_TRUE(waitingReferences().isEmpty());
    EXPECT_FALSE(storedTitles().contains(QStringLiteral("Router")));
}

// The package acted on is the one whose row is selected, whatever titles of the one above are shown.
TEST_F(RecordSharingTest, WithTheFirstPackageExpandedTheSecondSelectedIsTheOneActedOn)
{
    receivePackage(kFriend, {QStringLiteral("First one"), QStringLiteral("First two")});
    receivePackage(QStringLiteral("carol@example.com"), {QStringLiteral("Second one")});
    const QList<qint64> references = waitingReferences();
    ASSERT_EQ(references.size(), 2);

    for (const bool import : {false, true}) {
        SCOPED_TRACE(import ? "import" : "discard");
        if (import)
            receivePackage(QStringLiteral("carol@example.com"), {QStringLiteral("Second one")});
        controller->recordsRecievedFileMenuOption();
        ASSERT_EQ(outline().model()->rowCount(), 2);
        outline().collapseAll();
        outline().expand(outline().model()->index(0, 0));
        selectPackage(1);
        if (import)
            alerts.answerAccessoryNext(kSharePassword);
        (import ? panel().importButton() : panel().dontImportButton())->click();
        cloudManager->waitForSharedRecordsUploads();
        const QList<qint64> left = waitingReferences();
        ASSERT_EQ(left.size(), 1);
        EXPECT_EQ(left.first(), references.first());
    }
    EXPECT_TRUE(storedTitles().contains(QStringLiteral("Second one")));
    EXPECT_FALSE(storedTitles().contains(QStringLiteral("First one")));
}

// A web login shared from a stored record (as the share sheet reads it) and imported here keeps its type, with the
// type's labels and masks: in the stored record, in the list and in the details view.
TEST_F(RecordSharingTest, ASharedWebLoginArrivesWithItsTypeAndMasks)
{
    QVariantMap webLogin;
    ASSERT_EQ(facade().propertiesForType(GuiFixture::kWebLoginsUID, &webLogin), FacadeResult::Success);
    QVariantMap sent;
    ASSERT_EQ(facade().propertiesofItem(itemIndexOf(QStringLiteral("Mail account")), &sent), FacadeResult::Success);
    ASSERT_FALSE(sent.contains(kRecordCustomFields)); // it shows its type's labels
    sent.insert(kTitleKey, QStringLiteral("Shared mail"));
    const std::optional<QVariantMap> payload =
        SharedRecords::getJSONDataForRecords({sent}, kOwnAddress, kSharePassword, false);
    ASSERT_TRUE(payload);
    accounts->setSignedIn(kFriend);
    ASSERT_EQ(cloudManager->shareRecordsSecurely(*payload), 1);
    accounts->setSignedIn(kOwnAddress);

    controller->recordsRecievedFileMenuOption();
    selectPackage(0);
    alerts.answerAccessoryNext(kSharePassword);
    panel().importButton()->click();
    cloudManager->waitForSharedRecordsUploads();
    ASSERT_EQ(alerts.alerts().last().message, QStringLiteral("1 shared record was received"));

    QVariantMap listed;
    for (const QVariant& entry : facade().mItems()) {
        if (entry.toMap().value(kTitleKey).toString() == QStringLiteral("Shared mail"))
            listed = entry.toMap();
    }
    ASSERT_FALSE(listed.isEmpty());
    QVariantMap stored;
    ASSERT_EQ(facade().propertiesofItem(itemIndexOf(QStringLiteral("Shared mail")), &stored), FacadeResult::Success);
    for (const auto& [where, record] : {std::pair{"listed", listed}, std::pair{"stored", stored}}) {
        SCOPED_TRACE(where);
        EXPECT_EQ(record.value(kRecordTypeUID).toString(), GuiFixture::kWebLoginsUID);
        const QVariantMap shown =
            record.contains(kRecordCustomFields) ? record.value(kRecordCustomFields).toMap() : webLogin;
        for (int i = 0; i < kFieldCount - 1; ++i) {
            SCOPED_TRACE(fieldKey(i).toStdString());
            const QVariantMap descriptor = shown.value(fieldKey(i)).toMap();
            EXPECT_EQ(descriptor.value(kFieldName), webLogin.value(fieldKey(i)).toMap().value(kFieldName));
            EXPECT_EQ(
                descriptor.value(kFieldMask).toBool(), webLogin.value(fieldKey(i)).toMap().value(kFieldMask).toBool());
        }
        EXPECT_EQ(record.value(fieldKey(2)).toString(), QStringLiteral("mail-secret"));
    }
    EXPECT_TRUE(webLogin.value(fieldKey(2)).toMap().value(kFieldMask).toBool());
}

// --- The record the details view shows ---

// Share sends the stored record the details view shows: also while the person edits it and the list hides it, and
// whatever moved it to another item index before or while the sheet was open.
class ShownRecordShare;

struct ShownShareCase {
    const char* name;
    // What happens between choosing the record and opening the sheet.
    std::function<void(ShownRecordShare&)> before;
    // What happens while the sheet is open.
    std::function<void(ShownRecordShare&)> whileSheetIsOpen = {};
};

void PrintTo(const ShownShareCase& testCase, std::ostream* out)
{
    *out << testCase.name;
}

const QString kShown = QStringLiteral("Mail account");
const QString kBeforeShown = QStringLiteral("Bank portal"); // stored before it: its removal moves it

class ShownRecordShare : public RecordSharingTest, public ::testing::WithParamInterface<ShownShareCase> {
public:
    ShownRecordShare() { withDetailsView = true; }

    void selectRecord(const QString& title)
    {
        const int row = int(listedTitles().indexOf(title));
        ASSERT_GE(row, 0) << "no row " << title.toStdString();
        widgetNamed<QListView>(controller->mainWindow(), "mColumnViewDescriptionTable")
            ->selectionModel()
            ->setCurrentIndex(controller->recordListModel()->index(row), QItemSelectionModel::ClearAndSelect);
        QApplication::processEvents();
    }

    void editTitle() { editShownTitle(*controller, QStringLiteral(" 2")); }

    void editThenHide()
    {
        editTitle();
        QTest::keyClicks(widgetNamed<QLineEdit>(controller->mainWindow(), QStringLiteral("mSearchField")),
            QStringLiteral("insurance"));
        QApplication::processEvents();
        ASSERT_FALSE(listedTitles().contains(kShown)) << "the list still shows the record";
    }

    // The window's lists again, as any refresh of them does.
    void reloadLists() { controller->updateTables(); }

    // Removed on another installation and brought by a download.
    void removeThere(const QString& title)
    {
        QVariantMap record;
        ASSERT_EQ(facade().propertiesofItem(itemIndexOf(title), &record), FacadeResult::Success);
        ASSERT_EQ(facade().removeRecordWithDictionary(record), FacadeResult::Success);
        reportCloudDownload();
    }
};

TEST_P(ShownRecordShare, SharesTheStoredRecordTheDetailsViewShows)
{
    selectRecord(kShown);
    ASSERT_EQ(controller->recordDetailsView()->recordDictionary().value(fieldKey(0)).toString(), kShown);
    GetParam().before(*this);
    const qsizetype alertsBefore = alerts.alerts().size();
    bool shown = false;
    soon([&] {
        ShareRecordsSheet& sheet = controller->cloudAccount().shareRecordsSheet();
        shown = sheet.isVisible();
        if (!shown)
            return;
        if (GetParam().whileSheetIsOpen)
            GetParam().whileSheetIsOpen(*this);
        sheet.recipientField()->setText(kFriend);
        sheet.passwordField()->setText(kSharePassword);
        sheet.confirmPasswordField()->setText(kSharePassword);
        sheet.okButton()->click();
        if (sheet.isVisible())
            sheet.cancelButton()->click();
    });
    controller->performMenuAction(*controller->mainWindow()->menuItemWithTag(MenuItemTags::kShareRecordsMenuItemTag));

    ASSERT_TRUE(shown) << "no sheet: "
                       << QStringList(messages().mid(alertsBefore)).join(QLatin1Char('|')).toStdString();
    ASSERT_EQ(alerts.alerts().size(), alertsBefore + 1);
    EXPECT_EQ(alerts.alerts().last().message, QStringLiteral("1 record was shared"));
    const SharedPayload sent = SharedPayload::read(lastSent(QStringLiteral("sendRecords.php")));
    QStringList titles;
    for (const QVariant& record : sent.records)
        titles << record.toMap().value(QStringLiteral("v1")).toString();
    EXPECT_EQ(titles, QStringList{kShown});
    // The edit is still the person's to save.
    EXPECT_EQ(controller->recordDetailsView()->canSaveDocument(), GetParam().name != std::string("Listed"));
}

using SR = ShownRecordShare;

INSTANTIATE_TEST_SUITE_P(Records, ShownRecordShare,
    ::testing::Values(ShownShareCase{"Listed", [](SR&) {}},
        ShownShareCase{"ListedUnderEdit", [](SR& test) { test.editTitle(); }},
        ShownShareCase{"HiddenUnderEdit", [](SR& test) { test.editThenHide(); }},
        ShownShareCase{"HiddenThenAnEarlierRecordRemovedThere",
            [](SR& test) {
                test.editThenHide();
                test.removeThere(kBeforeShown);
            }},
        ShownShareCase{"ListedUnderEditThenAnEarlierRecordRemovedThereWhileTheSheetIsOpen",
            [](SR& test) { test.editTitle(); }, [](SR& test) { test.removeThere(kBeforeShown); }},
        ShownShareCase{"HiddenThenTheListReloadedWhileTheSheetIsOpen", [](SR& test) { test.editThenHide(); },
            [](SR& test) { test.reloadLists(); }},
        ShownShareCase{"HiddenThenAnEarlierRecordRemovedThereWhileTheSheetIsOpen",
            [](SR& test) { test.editThenHide(); }, [](SR& test) { test.removeThere(kBeforeShown); }}),
    [](const ::testing::TestParamInfo<ShownShareCase>& testCase) { return std::string(testCase.param.name); });

} // namespace
