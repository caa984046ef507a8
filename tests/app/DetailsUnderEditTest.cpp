// A record under edit in the details pane stays as the person left it while a cloud download is applied: the rows
// are the same widgets, the attachment panel a row opened takes its file, what was typed stays, and no question
// comes up. A download that changed or removed that very record ends as the person then chooses, nothing typed lost.
#include "ControllerFixture.h"

#include "app/RecordBrowser/RecordListModel.h"
#include "editors/DetailsTextField.h"
#include "editors/TSNAttachmentsCellView.h"
#include "editors/TSNDetailsFieldCellView.h"
#include "editors/TSNDetailsHeaderCellView.h"
#include "editors/TSNDetailsNoteCellView.h"
#include "editors/TSNRecordDetailsViewController.h"
#include "facade/StoredItemKeys.h"
#include "model/SettingsKeys.h"
#include "platform/AlertPresenter.h"
#include "platform/Paths.h"
#include "support/FakeFileChooser.h"
#include "support/WidgetNamed.h"
#include "widgets/STToast.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListView>
#include <QPointer>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace detailsunderedit {

const QString kEdited = QStringLiteral("Mail account"); // shown before a new record begins, too
const QString kEarlier = QStringLiteral("Bank portal"); // stored before it, so its removal moves it
const QString kOther = QStringLiteral("Car insurance");
const QString kTypedTitle = QStringLiteral("Typed title");
const QString kTypedUser = QStringLiteral("typed.user");
const QString kDownloadedUser = QStringLiteral("downloaded.user");
const QString kDownloadedTitle = QStringLiteral("Downloaded title");
constexpr int kAttachmentRow = 9;

class DetailsUnderEdit;

struct DownloadCase {
    const char* name;
    bool newRecord; // a new record under edit; else the stored one, kEdited
    // What the list shows before the edit begins: kEdited chosen, no row chosen, or no row at all (as on a first
    // start); or kEdited chosen and, once typed into, left out by a search.
    enum class Before { RecordChosen, NothingChosen, NothingListed, RecordChosenThenHidden } before;
    // What the download does to the database, as the cloud pass's handler does it.
    std::function<void(DetailsUnderEdit&)> apply;
    // How the edit ends and what must then be stored.
    std::function<void(DetailsUnderEdit&)> finish;
};

void PrintTo(const DownloadCase& testCase, std::ostream* out)
{
    *out << testCase.name;
}

// A record in the pane, typed into, and what the download brings.
class UnderEditFixture : public ControllerFixture {
public:
    using ControllerFixture::alerts;
    using ControllerFixture::facade;
    using ControllerFixture::itemIndexOf;
    using ControllerFixture::messages;
    using ControllerFixture::storedTitles;

    void SetUp() override
    {
        ControllerFixture::SetUp();
        useFixtureData();
        chooseSyncMethod(SyncMethod::kCloud);
        controller = &makeShownController();
        view = controller->recordDetailsView();
    }

    QVariantMap stored(const QString& title)
    {
        QVariantMap record;
        EXPECT_EQ(facade().propertiesofItem(itemIndexOf(title), &record), FacadeResult::Success);
        return record;
    }

    // A newer copy of the record, changed on another installation.
    void changeThere(const QString& title)
    {
        QVariantMap record = stored(title);
        record.insert(fieldKey(0), kDownloadedTitle);
        record.insert(fieldKey(1), kDownloadedUser);
        // Later than any stamp a store here gave it.
        record.insert(kItemTimestamp, double(QDateTime::currentSecsSinceEpoch() + 100000));
        record.insert(kItemIsSyncedWithCloud, 0);
        ASSERT_EQ(facade().replaceRecordWithDictionary(record), FacadeResult::Success);
    }

    void removeThere(const QString& title)
    {
        ASSERT_EQ(facade().removeRecordWithDictionary(stored(title)), FacadeResult::Success);
    }

    // A click into the field, answered by the view's deferred focus, then the text typed.
    void typeInto(int row, const QString& text)
    {
        DetailsTextField* field = nullptr;
        if (auto* header = qobject_cast<TSNDetailsHeaderCellView*>(view->rowView(row)))
            field = header->valueField();
        else if (auto* value = qobject_cast<TSNDetailsFieldCellView*>(view->rowView(row)))
            field = value->valueField();
        ASSERT_NE(field, nullptr) << "row " << row;
        // An open field takes the click in its editor; a closed one opens through the view.
        QWidget* editor = field->editor();
        QTest::mouseClick(editor != nullptr && editor->isVisible() ? editor : static_cast<QWidget*>(field),
            Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        QElapsedTimer limit;
        limit.start();
        while (!(view->rowView(row) && view->rowView(row)->isAncestorOf(QApplication::focusWidget()))
            && limit.elapsed() < 5000)
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        QWidget* focus = QApplication::focusWidget();
        ASSERT_TRUE(view->rowView(row) && view->rowView(row)->isAncestorOf(focus))
            << "row " << row << " focus " << (focus ? focus->metaObject()->className() : "none") << " "
            << (focus ? focus->objectName().toStdString() : "");
        QTest::keyClicks(focus, text);
        QApplication::processEvents();
    }

    QString shownTitle() const
    {
        auto* header = qobject_cast<TSNDetailsHeaderCellView*>(view->rowView(0));
        return header ? header->getValue() : QString();
    }

    // The row of the list that shows the record with the title; -1 when it shows none.
    int rowOf(const QString& title)
    {
        RecordListModel& model = *controller->recordListModel();
        for (int row = 0; row < model.rowCount(); ++row) {
            if (model.index(row).data(RecordListModel::RecordRole).toMap().value(fieldKey(0)).toString() == title)
                return row;
        }
        return -1;
    }

    void selectRecord(const QString& title)
    {
        const int row = rowOf(title);
        ASSERT_GE(row, 0) << "no row " << title.toStdString();
        widgetNamed<QListView>(controller->mainWindow(), "mColumnViewDescriptionTable")
            ->selectionModel()
            ->setCurrentIndex(controller->recordListModel()->index(row), QItemSelectionModel::ClearAndSelect);
        QApplication::processEvents();
    }

    // The alerts shown since the panel was opened.
    QStringList newMessages() const { return messages().mid(alertsBefore); }

    static bool lastToastMentions(const QString& text)
    {
        QApplication::processEvents();
        const QLabel* shown = STToast::sharedObject().textField();
        return shown != nullptr && shown->text().contains(text);
    }

    QString chosenFile() const { return homePath(QStringLiteral("report.pdf")); }

    RecordingController* controller = nullptr;
    TSNRecordDetailsViewController* view = nullptr;
    FakeFileChooser chooser;
    qsizetype alertsBefore = 0;
    QString typedTitle;
};

class DetailsUnderEdit : public UnderEditFixture, public ::testing::WithParamInterface<DownloadCase> { };

TEST_P(DetailsUnderEdit, ADownloadLeavesTheRowsThePanelAndTheTypingAndTheEditEndsAsChosen)
{
    const DownloadCase& row = GetParam();
    {
        QFile file(chosenFile());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("report");
    }
    if (row.before == DownloadCase::Before::RecordChosen || row.before == DownloadCase::Before::RecordChosenThenHidden)
        selectRecord(kEdited);
    if (row.before == DownloadCase::Before::NothingListed) {
        QTest::keyClicks(widgetNamed<QLineEdit>(controller->mainWindow(), QStringLiteral("mSearchField")),
            QStringLiteral("nothing matches this"));
        QApplication::processEvents();
        ASSERT_EQ(controller->recordListModel()->rowCount(), 0);
    }
    if (row.newRecord) {
        controller->addNewRecord();
        QApplication::processEvents();
        typeInto(0, kTypedTitle);
        typeInto(1, kTypedUser);
    } else {
        ASSERT_EQ(view->recordDictionary().value(fieldKey(0)).toString(), kEdited);
        typeInto(0, QStringLiteral(" 2"));
    }
    if (row.before == DownloadCase::Before::RecordChosenThenHidden) {
        QTest::keyClicks(widgetNamed<QLineEdit>(controller->mainWindow(), QStringLiteral("mSearchField")),
            QStringLiteral("insurance"));
        QApplication::processEvents();
        ASSERT_EQ(rowOf(kEdited), -1) << "the list still shows the record";
    }
    ASSERT_EQ(view->rowCount(), 11) << "the editable rows";
    typedTitle = shownTitle();
    std::vector<QPointer<QWidget>> rows;
    for (int i = 0; i < view->rowCount(); ++i)
        rows.emplace_back(view->rowView(i));
    auto* attachmentRow = qobject_cast<TSNAttachmentsCellView*>(view->rowView(kAttachmentRow));
    ASSERT_NE(attachmentRow, nullptr);
    QPointer<QWidget> panelOwner(attachmentRow);

    // The download lands while the person is in the open panel; the panel's own loop deletes what was let go.
    bool ownerStayed = false;
    chooser.answerNext({chosenFile()});
    chooser.whilePanelIsUp = [&] {
        row.apply(*this);
        reportCloudDownload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ownerStayed = panelOwner && panelOwner->isVisible();
    };
    alertsBefore = alerts.alerts().size();
    QTest::mouseClick(attachmentRow->attachDetachButton(), Qt::LeftButton);
    QApplication::processEvents();

    ASSERT_EQ(chooser.requests.size(), 1);
    EXPECT_TRUE(ownerStayed) << "the row that opened the panel went while it was up";
    EXPECT_TRUE(view->attachmentDictionary().has_value()) << "the file chosen in the panel reached no record";
    ASSERT_EQ(view->rowCount(), int(rows.size()));
    for (int i = 0; i < view->rowCount(); ++i)
        EXPECT_EQ(view->rowView(i), rows[std::size_t(i)].data()) << "row " << i << " was built again";
    EXPECT_EQ(shownTitle(), typedTitle);
    EXPECT_EQ(view->recordDictionary().value(fieldKey(0)).toString(), typedTitle);
    EXPECT_TRUE(view->canSaveDocument());
    EXPECT_EQ(newMessages(), QStringList());

    row.finish(*this);
}

// Save, then the record with the title holds the typed values and the chosen file; the others are as listed.
void saveAndExpect(DetailsUnderEdit& test, const QString& title, const QString& user, const QStringList& titles)
{
    test.view->saveButton()->click();
    QApplication::processEvents();
    EXPECT_EQ(test.newMessages(), QStringList());
    EXPECT_EQ(test.storedTitles(), titles);
    const QVariantMap saved = test.stored(title);
    EXPECT_EQ(saved.value(fieldKey(1)).toString(), user);
    EXPECT_EQ(test.facade().attachmentName(test.itemIndexOf(title)), QStringLiteral("report.pdf"));
}

QStringList fixtureTitlesWith(const QStringList& added, const QStringList& removed)
{
    QStringList titles = GuiFixture::recordTitles();
    for (const QString& title : removed)
        titles.removeAll(title);
    titles << added;
    titles.sort();
    return titles;
}

QString userOf(DetailsUnderEdit& test, const QString& title)
{
    return test.stored(title).value(fieldKey(1)).toString();
}

using UE = DetailsUnderEdit;
constexpr auto RecordChosen = DownloadCase::Before::RecordChosen;
constexpr auto NothingChosen = DownloadCase::Before::NothingChosen;
constexpr auto NothingListed = DownloadCase::Before::NothingListed;
constexpr auto RecordChosenThenHidden = DownloadCase::Before::RecordChosenThenHidden;

// The stored record with the title is kept off the synchronisation.
void expectLocalOnly(DetailsUnderEdit& test, const QString& title)
{
    EXPECT_TRUE(test.stored(title).value(kRecordIsLocalOnly).toBool());
}

// The record under edit was changed there: the person is told, and Save stores the typing over the newer copy.
void savedKeepingTheTyping(DetailsUnderEdit& test)
{
    EXPECT_TRUE(DetailsUnderEdit::lastToastMentions(QStringLiteral("changed on another computer")));
    const QString user = test.view->recordDictionary().value(fieldKey(1)).toString();
    const QString title = test.typedTitle;
    saveAndExpect(test, title, user, fixtureTitlesWith({title}, {kEdited}));
}

// The record under edit was removed there: the person is told, and Save adds the typing as a new record.
void savedAsANewRecord(DetailsUnderEdit& test)
{
    EXPECT_TRUE(DetailsUnderEdit::lastToastMentions(QStringLiteral("deleted on another computer")));
    EXPECT_TRUE(test.view->isAdding());
    const QString user = test.view->recordDictionary().value(fieldKey(1)).toString();
    const QString title = test.typedTitle;
    saveAndExpect(test, title, user, fixtureTitlesWith({title}, {kEdited}));
}

INSTANTIATE_TEST_SUITE_P(Downloads, DetailsUnderEdit,
    ::testing::Values(
        DownloadCase{"NewRecordWhileAnotherChanged", true, NothingChosen, [](UE& test) { test.changeThere(kOther); },
            [](UE& test) {
                saveAndExpect(
                    test, kTypedTitle, kTypedUser, fixtureTitlesWith({kTypedTitle, kDownloadedTitle}, {kOther}));
            }},
        DownloadCase{"NewRecordWhileTheOneShownBeforeWasRemoved", true, RecordChosen,
            [](UE& test) { test.removeThere(kEdited); },
            [](UE& test) {
                saveAndExpect(test, kTypedTitle, kTypedUser, fixtureTitlesWith({kTypedTitle}, {kEdited}));
            }},
        DownloadCase{"NewRecordWhileTheListShowsNothing", true, NothingListed,
            [](UE& test) { test.changeThere(kOther); },
            [](UE& test) {
                saveAndExpect(
                    test, kTypedTitle, kTypedUser, fixtureTitlesWith({kTypedTitle, kDownloadedTitle}, {kOther}));
            }},
        DownloadCase{"EditWhileAnEarlierRecordWasRemoved", false, RecordChosen,
            [](UE& test) { test.removeThere(kEarlier); },
            [](UE& test) {
                const QString user = userOf(test, kEdited);
                const QString title = test.typedTitle;
                saveAndExpect(test, title, user, fixtureTitlesWith({title}, {kEdited, kEarlier}));
            }},
        DownloadCase{"EditStarredThenAnEarlierRecordRemovedThere", false, RecordChosen,
            [](UE& test) {
                // The star stores the record at once, and the list's row with it; the edit stays open.
                qobject_cast<TSNDetailsHeaderCellView*>(test.view->rowView(0))->favoriteButton()->click();
                test.removeThere(kEarlier);
            },
            [](UE& test) {
                const QString user = userOf(test, test.typedTitle);
                const QString title = test.typedTitle;
                saveAndExpect(test, title, user, fixtureTitlesWith({title}, {kEdited, kEarlier}));
                EXPECT_EQ(test.stored(title).value(kRecordFavourite).toInt(), 1);
            }},
        DownloadCase{"EditOfARecordChangedThereSavedKeepsTheTyping", false, RecordChosen,
            [](UE& test) { test.changeThere(kEdited); }, savedKeepingTheTyping},
        DownloadCase{"EditOfARecordChangedThereCancelledShowsTheirs", false, RecordChosen,
            [](UE& test) { test.changeThere(kEdited); },
            [](UE& test) {
                test.view->cancelButton()->click();
                QApplication::processEvents();
                EXPECT_EQ(test.shownTitle(), kDownloadedTitle);
                EXPECT_EQ(test.view->recordDictionary().value(fieldKey(1)).toString(), kDownloadedUser);
                EXPECT_EQ(test.storedTitles(), fixtureTitlesWith({kDownloadedTitle}, {kEdited}));
            }},
        DownloadCase{"EditOfARecordRemovedThereIsSavedAsANewOne", false, RecordChosen,
            [](UE& test) { test.removeThere(kEdited); }, savedAsANewRecord},
        DownloadCase{"HiddenEditOfARecordRemovedThereIsSavedAsANewOne", false, RecordChosenThenHidden,
            [](UE& test) { test.removeThere(kEdited); }, savedAsANewRecord},
        DownloadCase{"HiddenEditOfARecordChangedThereSavedKeepsTheTyping", false, RecordChosenThenHidden,
            [](UE& test) { test.changeThere(kEdited); }, savedKeepingTheTyping},
        DownloadCase{"HiddenEditMadeLocalAfterAnEarlierRecordWasRemoved", false, RecordChosenThenHidden,
            [](UE& test) { test.removeThere(kEarlier); },
            [](UE& test) {
                const QString user = userOf(test, kEdited);
                const QString title = test.typedTitle;
                // Stored at once over the record itself, the typing with it; the chosen file waits for Save.
                test.view->makeLocalButton()->click();
                QApplication::processEvents();
                EXPECT_EQ(test.newMessages(), QStringList());
                EXPECT_EQ(test.storedTitles(), fixtureTitlesWith({title}, {kEdited, kEarlier}));
                expectLocalOnly(test, title);
                EXPECT_TRUE(test.view->canSaveDocument());
                saveAndExpect(test, title, user, fixtureTitlesWith({title}, {kEdited, kEarlier}));
                expectLocalOnly(test, title);
            }}),
    [](const ::testing::TestParamInfo<DownloadCase>& testCase) { return std::string(testCase.param.name); });

// A stored record with an attachment is under edit when it is removed there and kept as a new record. The stored
// file went with the removed record, so the attachment row shows what Save then stores with the new record: no
// attachment (the person is told it went), or the file the person chose meanwhile.
class AttachmentRowFixture;

struct KeptAttachmentCase {
    const char* name;
    // The notes typed into while the record is shown (the view-mode rows); else the title (the editable rows).
    bool notesTypedAsShown;
    // A search then leaves the record out of the list.
    bool hidden;
    // What the person does to the attachment before the removal.
    std::function<void(AttachmentRowFixture&)> change;
    // The attachment the row shows and the new record holds after Save; empty: none.
    const char* attachment;
    // The person is told that the record's attachment went with it.
    bool toldOfAttachment;
};

void PrintTo(const KeptAttachmentCase& testCase, std::ostream* out)
{
    *out << testCase.name;
}

const QString kStoredName = QStringLiteral("stored.txt");

// What the attachment row shows, and typing into the notes while the record is shown.
class AttachmentRowFixture : public UnderEditFixture {
public:
    TSNAttachmentsCellView* attachmentRow() const
    {
        for (int i = 0; i < view->rowCount(); ++i) {
            if (auto* row = qobject_cast<TSNAttachmentsCellView*>(view->rowView(i)))
                return row;
        }
        return nullptr;
    }

    // The name the attachment row shows; empty when it offers only "Attach File".
    QString shownAttachment() const
    {
        TSNAttachmentsCellView* row = attachmentRow();
        if (row == nullptr)
            return {};
        const QString name = row->attachmentDictionary().value(TSNAttachmentsCellView::kNameKey).toString();
        EXPECT_EQ(row->attachmentNameButton()->isHidden(), name.isEmpty());
        EXPECT_EQ(row->attachDetachButton()->text(),
            name.isEmpty() ? QStringLiteral("Attach File") : QStringLiteral("Delete"));
        return name;
    }

    void typeIntoNotes(const QString& text)
    {
        auto* notes = qobject_cast<TSNDetailsNoteCellView*>(view->rowView(view->rowCount() - 1));
        ASSERT_NE(notes, nullptr);
        QTest::mouseClick(notes->notesTextField(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        QElapsedTimer limit;
        limit.start();
        while (!notes->isAncestorOf(QApplication::focusWidget()) && limit.elapsed() < 5000)
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        ASSERT_TRUE(notes->isAncestorOf(QApplication::focusWidget()));
        QTest::keyClicks(QApplication::focusWidget(), text);
        QApplication::processEvents();
    }

    // kEdited, with a stored attachment or none, chosen and typed into: its notes while it is shown, else its title
    // (the editable rows). A file to choose lies ready.
    void typeIntoRecord(bool storedAttachment, bool notesTypedAsShown)
    {
        if (storedAttachment)
            attachStoredFile(kEdited, kStoredName, QByteArrayLiteral("stored content\n"));
        {
            QFile file(chosenFile());
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("report");
        }
        selectRecord(kEdited);
        if (notesTypedAsShown)
            typeIntoNotes(QStringLiteral("typed notes"));
        else
            typeInto(0, QStringLiteral(" 2"));
        ASSERT_TRUE(view->canSaveDocument());
        ASSERT_EQ(view->isEditing(), !notesTypedAsShown);
        ASSERT_EQ(shownAttachment(), storedAttachment ? kStoredName : QString());
    }
};

class KeptAsNew : public AttachmentRowFixture, public ::testing::WithParamInterface<KeptAttachmentCase> { };

TEST_P(KeptAsNew, TheAttachmentRowShowsWhatSaveStoresWithTheNewRecord)
{
    const KeptAttachmentCase& row = GetParam();
    ASSERT_NO_FATAL_FAILURE(typeIntoRecord(true, row.notesTypedAsShown));
    if (row.change)
        row.change(*this);
    if (row.hidden) {
        QTest::keyClicks(widgetNamed<QLineEdit>(controller->mainWindow(), QStringLiteral("mSearchField")),
            QStringLiteral("insurance"));
        QApplication::processEvents();
        ASSERT_EQ(rowOf(kEdited), -1) << "the list still shows the record";
    }
    typedTitle = view->recordDictionary().value(fieldKey(0)).toString();
    alertsBefore = alerts.alerts().size();

    removeThere(kEdited);
    reportCloudDownload();
    QApplication::processEvents();

    ASSERT_TRUE(view->isAdding()) << "not kept as a new record";
    const QString expected = QString::fromUtf8(row.attachment);
    EXPECT_EQ(shownAttachment(), expected);
    EXPECT_TRUE(lastToastMentions(QStringLiteral("deleted on another computer")));
    EXPECT_EQ(lastToastMentions(QStringLiteral("attachment")), row.toldOfAttachment);

    view->saveButton()->click();
    QApplication::processEvents();
    EXPECT_EQ(newMessages(), QStringList());
    EXPECT_EQ(storedTitles(), fixtureTitlesWith({typedTitle}, {kEdited}));
    EXPECT_EQ(facade().attachmentName(itemIndexOf(typedTitle)), expected);
}

// The stored attachment deleted in the row, then a file chosen in its place.
void replaceByAChosenFile(AttachmentRowFixture& test)
{
    test.alerts.answerNext(kAlertAlternateReturn); // "Yes"
    test.attachmentRow()->attachDetachButton()->click();
    test.chooser.answerNext({test.chosenFile()});
    test.attachmentRow()->attachDetachButton()->click();
    QApplication::processEvents();
    ASSERT_EQ(test.shownAttachment(), QStringLiteral("report.pdf"));
}

void deleteTheAttachment(AttachmentRowFixture& test)
{
    test.alerts.answerNext(kAlertAlternateReturn); // "Yes"
    test.attachmentRow()->attachDetachButton()->click();
    QApplication::processEvents();
    ASSERT_EQ(test.shownAttachment(), QString());
}

INSTANTIATE_TEST_SUITE_P(Attachments, KeptAsNew,
    ::testing::Values(KeptAttachmentCase{"TitleTyped", false, false, {}, "", true},
        KeptAttachmentCase{"TitleTypedThenHidden", false, true, {}, "", true},
        KeptAttachmentCase{"TitleTypedAndAFileChosen", false, false, replaceByAChosenFile, "report.pdf", false},
        KeptAttachmentCase{
            "TitleTypedAndAFileChosenThenHidden", false, true, replaceByAChosenFile, "report.pdf", false},
        KeptAttachmentCase{"TitleTypedAndTheAttachmentDeleted", false, false, deleteTheAttachment, "", false},
        KeptAttachmentCase{"NotesTypedAsShown", true, false, {}, "", true},
        KeptAttachmentCase{"NotesTypedAsShownAndAFileChosen", true, false, replaceByAChosenFile, "report.pdf", false}),
    [](const ::testing::TestParamInfo<KeptAttachmentCase>& testCase) { return std::string(testCase.param.name); });

// A stored record is under edit when a download brings a copy changed there with another attachment, or none. The
// attachment row shows what Save then stores: the person's own change to the attachment, else the one stored now.
struct ChangedAttachmentCase {
    const char* name;
    // The notes typed into while the record is shown (the view-mode rows); else the title (the editable rows).
    bool notesTypedAsShown;
    // The record holds a stored attachment before the edit.
    bool storedBefore;
    // What the person does to the attachment before the download.
    std::function<void(AttachmentRowFixture&)> change;
    // The attachment the download brings; empty: it was deleted there.
    const char* there;
    // The attachment the row shows and the record holds after Save, and its content; empty: none.
    const char* attachment;
    QByteArray content;
};

void PrintTo(const ChangedAttachmentCase& testCase, std::ostream* out)
{
    *out << testCase.name;
}

const QByteArray kThereContent = QByteArrayLiteral("attached there\n");

class ChangedThere : public AttachmentRowFixture, public ::testing::WithParamInterface<ChangedAttachmentCase> {
public:
    // A newer copy of the record with another attachment, or none, as the cloud pass hands it over: a file brought
    // along lies deciphered in the temporary folder.
    void changeAttachmentThere(const QString& title, const QString& name)
    {
        QVariantMap record = stored(title);
        record.insert(fieldKey(1), kDownloadedUser);
        record.insert(kItemTimestamp, double(QDateTime::currentSecsSinceEpoch() + 100000));
        record.insert(kItemIsSyncedWithCloud, 0);
        record.remove(kKeyAttachment);
        record.insert(kRecordHasAttachment, name.isEmpty() ? 0 : 1);
        if (!name.isEmpty()) {
            ASSERT_TRUE(QDir().mkpath(Paths::temporaryFolder()));
            const QString path = QDir(Paths::temporaryFolder()).filePath(name);
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(kThereContent);
            file.close();
            record.insert(kKeyAttachment, QVariantMap{{kAttachmentPath, path}});
        }
        ASSERT_EQ(facade().replaceRecordWithDictionary(record), FacadeResult::Success);
        ASSERT_EQ(facade().attachmentName(itemIndexOf(title)), name) << "the download did not take";
    }

    // The content of the stored attachment of the record, deciphered; empty without one.
    QByteArray storedContent(const QString& title)
    {
        const QString copy = homePath(QStringLiteral("copy.bin"));
        QFile::remove(copy);
        if (!facade().downloadAttachmentof(itemIndexOf(title), copy))
            return {};
        QFile file(copy);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

TEST_P(ChangedThere, TheAttachmentRowShowsWhatSaveStores)
{
    const ChangedAttachmentCase& row = GetParam();
    ASSERT_NO_FATAL_FAILURE(typeIntoRecord(row.storedBefore, row.notesTypedAsShown));
    if (row.change)
        row.change(*this);
    typedTitle = view->recordDictionary().value(fieldKey(0)).toString();
    // The rows besides the attachment row, and the notes row's height, which grows with the typing.
    const auto otherRows = [this] {
        std::vector<QWidget*> rows;
        for (int i = 0; i < view->rowCount(); ++i) {
            if (qobject_cast<TSNAttachmentsCellView*>(view->rowView(i)) == nullptr)
                rows.push_back(view->rowView(i));
        }
        return rows;
    };
    std::vector<QPointer<QWidget>> rows;
    for (QWidget* other : otherRows())
        rows.emplace_back(other);
    const int notesHeight = view->rowView(view->rowCount() - 1)->height();
    alertsBefore = alerts.alerts().size();

    changeAttachmentThere(kEdited, QString::fromUtf8(row.there));
    reportCloudDownload();
    QApplication::processEvents();

    EXPECT_TRUE(lastToastMentions(QStringLiteral("changed on another computer")));
    const std::vector<QWidget*> others = otherRows();
    ASSERT_EQ(others.size(), rows.size());
    for (std::size_t i = 0; i < others.size(); ++i)
        EXPECT_EQ(others[i], rows[i].data()) << "row " << i << " was built again";
    const QString expected = QString::fromUtf8(row.attachment);
    EXPECT_EQ(shownAttachment(), expected);
    // The rows shown in view mode hold an attachment row only for an attachment, just before the notes, which keep
    // their place at the end and their height.
    EXPECT_EQ(attachmentRow() != nullptr, !row.notesTypedAsShown || !expected.isEmpty());
    if (row.notesTypedAsShown && !expected.isEmpty()) {
        EXPECT_EQ(view->rowView(view->rowCount() - 2), attachmentRow());
    }
    QWidget* notesRow = view->rowView(view->rowCount() - 1);
    ASSERT_NE(qobject_cast<TSNDetailsNoteCellView*>(notesRow), nullptr);
    EXPECT_EQ(notesRow->height(), notesHeight);
    if (attachmentRow() != nullptr) {
        EXPECT_EQ(attachmentRow()->geometry().bottom() + 1, notesRow->geometry().top());
    }

    view->saveButton()->click();
    QApplication::processEvents();
    EXPECT_EQ(newMessages(), QStringList());
    EXPECT_EQ(storedTitles(), fixtureTitlesWith({typedTitle}, {kEdited}));
    EXPECT_EQ(facade().attachmentName(itemIndexOf(typedTitle)), expected);
    // The deciphered copy ends in the cipher's padding.
    const QByteArray content = storedContent(typedTitle);
    EXPECT_EQ(content.left(row.content.size()), row.content);
    EXPECT_EQ(content.isEmpty(), row.content.isEmpty());
    EXPECT_EQ(shownAttachment(), expected);
    if (row.notesTypedAsShown) {
        EXPECT_TRUE(stored(typedTitle).value(kRecordNote).toString().contains(QStringLiteral("typed notes")));
    }
}

INSTANTIATE_TEST_SUITE_P(Attachments, ChangedThere,
    ::testing::Values(
        ChangedAttachmentCase{"TitleTypedReplacedThere", false, true, {}, "there.txt", "there.txt", kThereContent},
        ChangedAttachmentCase{"TitleTypedDeletedThere", false, true, {}, "", "", {}},
        ChangedAttachmentCase{"TitleTypedAddedThere", false, false, {}, "there.txt", "there.txt", kThereContent},
        ChangedAttachmentCase{"TitleTypedAndAFileChosenThenReplacedThere", false, true, replaceByAChosenFile,
            "there.txt", "report.pdf", QByteArrayLiteral("report")},
        ChangedAttachmentCase{"TitleTypedAndAFileChosenThenDeletedThere", false, true, replaceByAChosenFile, "",
            "report.pdf", QByteArrayLiteral("report")},
        ChangedAttachmentCase{"TitleTypedAndTheAttachmentDeletedThenReplacedThere", false, true, deleteTheAttachment,
            "there.txt", "", {}},
        ChangedAttachmentCase{
            "NotesTypedAsShownReplacedThere", true, true, {}, "there.txt", "there.txt", kThereContent},
        ChangedAttachmentCase{"NotesTypedAsShownDeletedThere", true, true, {}, "", "", {}},
        ChangedAttachmentCase{"NotesTypedAsShownAddedThere", true, false, {}, "there.txt", "there.txt", kThereContent}),
    [](const ::testing::TestParamInfo<ChangedAttachmentCase>& testCase) { return std::string(testCase.param.name); });

} // namespace detailsunderedit
