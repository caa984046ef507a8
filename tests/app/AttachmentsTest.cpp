#include "ControllerFixture.h"

#include "app/RecordBrowser/RecordListModel.h"
#include "app/RecordDetailsPane.h"
#include "platform/AtomicFile.h"
#include "platform/Paths.h"
#include "platform/SafePath.h"
#include "support/AttachedContent.h"
#include "support/DesktopEntryTree.h"
#include "support/FakeApplicationRegistry.h"
#include "support/FakeFileChooser.h"
#include "support/FakeWorkspace.h"
#include "support/WidgetNamed.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QListView>
#include <QMenu>
#include <QStandardItemModel>

#include <filesystem>
#include <memory>
#include <optional>

namespace {

// The details pane as the attachment commands see it: only the index of the record shown.
class ShownRecordPane : public RecordDetailsPane {
public:
    void setRecordDictionary(const QVariantMap&, std::int64_t index) override { shownIndex = index; }
    void setRecordDictionary(const QVariantMap&) override { }
    void reloadDetailsTable() override { }
    std::int64_t recordIndex() const override { return shownIndex; }

    std::int64_t shownIndex = -1;
};

const QByteArray kContent = QByteArrayLiteral("%PDF-1.4 clear attachment content\n");

// The GUI fixture's data with "Bank portal" carrying the attachment "r.pdf", a controller shown on it, and the
// panels, the workspace and the applications faked.
class AttachmentsFixture : public ControllerFixture {
protected:
    void SetUp() override
    {
        ControllerFixture::SetUp();
        useFixtureData();
        makeController();
        recordIndex = itemIndexOf(QStringLiteral("Bank portal"));
        const QString original = homePath(QStringLiteral("r.pdf"));
        DesktopEntryTree::write(original, QString::fromLatin1(kContent));
        ASSERT_TRUE(facade().addAttachment(original, recordIndex));
        QFile::remove(original);
        pane.shownIndex = recordIndex;
        m_controller->setRecordDetailsPane(&pane);
    }
    void TearDown() override
    {
        AtomicFile::setFaultInjectorForTesting({});
        if (m_controller)
            m_controller->setRecordDetailsPane(nullptr);
        ControllerFixture::TearDown();
    }

    RecordingController& controller() { return *m_controller; }
    QString copiesFolder() { return controller().temporaryCopiesFolder(); }

    // The permission bits, as the file system keeps them.
    static int modeOf(const QString& path)
    {
        return static_cast<int>(std::filesystem::status(QFile::encodeName(path).toStdString()).permissions()) & 0777;
    }

    static QByteArray contentOf(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Runs the menu's "Save As" for the file.
    void saveAs(const QString& file)
    {
        std::unique_ptr<QMenu> menu(controller().attachmentMenuForFile(file));
        QAction* item = menu->findChild<QAction*>(QStringLiteral("saveAsItem"));
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->data().toString(), file);
        item->trigger();
    }

    std::uint32_t recordIndex = 0;
    ShownRecordPane pane;
    FakeFileChooser chooser;
    FakeWorkspace workspace;
};

// --- The folder and its copies.

TEST_F(AttachmentsFixture, CopiesLiveInOnePrivateFolderUnderTheCacheOnePerAttachmentReused)
{
    EXPECT_EQ(copiesFolder(), Paths::temporaryFolder() + QStringLiteral("/Attachment Copies"));
    EXPECT_TRUE(SafePath::isStrictlyInside(copiesFolder(), Paths::cacheHome()));

    const QString first = controller().temporaryCopyOfAttachment(recordIndex);
    ASSERT_FALSE(first.isEmpty());
    EXPECT_TRUE(SafePath::isStrictlyInside(first, copiesFolder()));
    EXPECT_EQ(QFileInfo(first).fileName(), facade().attachmentName(recordIndex));
    EXPECT_EQ(modeOf(first), 0600);
    EXPECT_EQ(modeOf(QFileInfo(first).absolutePath()), 0700);
    EXPECT_EQ(modeOf(copiesFolder()), 0700);
    EXPECT_EQ(contentOf(first).left(kContent.size()), kContent);

    // Asked again, the same copy serves; it is not written again.
    {
        QFile marked(first);
        ASSERT_TRUE(marked.open(QIODevice::Append));
        marked.write("seen");
    }
    EXPECT_EQ(controller().temporaryCopyOfAttachment(recordIndex), first);
    EXPECT_TRUE(contentOf(first).endsWith("seen"));
    EXPECT_EQ(QDir(copiesFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size(), 1);

    // A new file for the record is a new attachment: its copy is made afresh, beside the old one's.
    const QString other = homePath(QStringLiteral("other.pdf"));
    DesktopEntryTree::write(other, QStringLiteral("other content"));
    ASSERT_TRUE(facade().addAttachment(other, recordIndex));
    ASSERT_EQ(facade().saveToDataBase(), FacadeResult::Success);
    const QString second = controller().temporaryCopyOfAttachment(recordIndex);
    ASSERT_FALSE(second.isEmpty());
    EXPECT_NE(second, first);
    EXPECT_EQ(contentOf(second).left(13), QByteArrayLiteral("other content"));

    // A record without attachment gives none.
    EXPECT_EQ(controller().temporaryCopyOfAttachment(itemIndexOf(QStringLiteral("Mail account"))), QString());
}

TEST_F(AttachmentsFixture, ALinkOrFileInTheFoldersPlaceIsRemovedNotFollowed)
{
    const QString elsewhere = homePath(QStringLiteral("elsewhere"));
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(copiesFolder()).absolutePath()));
    ASSERT_TRUE(QFile::link(elsewhere, copiesFolder()));
    ASSERT_FALSE(controller().temporaryCopyOfAttachment(recordIndex).isEmpty());
    EXPECT_FALSE(QFileInfo(copiesFolder()).isSymLink());
    EXPECT_TRUE(QFileInfo(copiesFolder()).isDir());
    EXPECT_TRUE(QDir(elsewhere).isEmpty());
    // What the link pointed to keeps its own mode.
    EXPECT_NE(modeOf(elsewhere), 0700);

    // A link where the copy goes is removed, not written through.
    const QString copy = controller().attachmentCopyPath(recordIndex);
    controller().clearTmpFiles();
    const QString target = homePath(QStringLiteral("target.pdf"));
    DesktopEntryTree::write(target, QStringLiteral("keep"));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(copy).absolutePath()));
    ASSERT_TRUE(QFile::link(target, copy));
    EXPECT_EQ(controller().temporaryCopyOfAttachment(recordIndex), copy);
    EXPECT_FALSE(QFileInfo(copy).isSymLink());
    EXPECT_EQ(contentOf(target), QByteArrayLiteral("keep"));

    controller().clearTmpFiles();
    DesktopEntryTree::write(copiesFolder(), QStringLiteral("a file"));
    ASSERT_FALSE(controller().temporaryCopyOfAttachment(recordIndex).isEmpty());
    EXPECT_TRUE(QFileInfo(copiesFolder()).isDir());
}

TEST_F(AttachmentsFixture, ClearTmpFilesLeavesNothingAndRemovesALinkNotItsTarget)
{
    ASSERT_FALSE(controller().temporaryCopyOfAttachment(recordIndex).isEmpty());
    const QString target = homePath(QStringLiteral("keep.txt"));
    DesktopEntryTree::write(target, QStringLiteral("keep"));
    ASSERT_TRUE(QFile::link(target, copiesFolder() + QStringLiteral("/link")));
    const QString keptFolder = homePath(QStringLiteral("keptFolder"));
    DesktopEntryTree::write(keptFolder + QStringLiteral("/inside.txt"), QStringLiteral("inside"));
    ASSERT_TRUE(QFile::link(keptFolder, copiesFolder() + QStringLiteral("/folderLink")));

    controller().clearTmpFiles();

    EXPECT_FALSE(QFileInfo::exists(copiesFolder()));
    EXPECT_FALSE(QFileInfo(copiesFolder()).isSymLink());
    EXPECT_EQ(contentOf(target), QByteArrayLiteral("keep"));
    EXPECT_TRUE(QFileInfo::exists(keptFolder + QStringLiteral("/inside.txt")));
    // Without the folder it does nothing.
    controller().clearTmpFiles();
}

struct ExtensionCase {
    const char* name;
    const char* attachmentName;
    const char* extension;
};

class AttachmentExtensionTest : public ::testing::TestWithParam<ExtensionCase> { };

TEST_P(AttachmentExtensionTest, ComesFromTheLastComponentWhenItIsOneSafeName)
{
    EXPECT_EQ(TKController::attachmentExtension(QString::fromUtf8(GetParam().attachmentName)),
        QString::fromUtf8(GetParam().extension));
}

INSTANTIATE_TEST_SUITE_P(Names, AttachmentExtensionTest,
    ::testing::Values(ExtensionCase{"plain", "r.pdf", "pdf"}, ExtensionCase{"last_dot_counts", "a.tar.gz", "gz"},
        ExtensionCase{"none", "noext", ""}, ExtensionCase{"trailing_dot", "name.", ""},
        ExtensionCase{"hidden_name", ".profile", ""}, ExtensionCase{"climbing", "a.b/../../x", ""},
        ExtensionCase{"dot_dot", "a.b/..", ""}, ExtensionCase{"folder_then_name", "docs/r.pdf", "pdf"},
        ExtensionCase{"trailing_slash", "r.pdf/", ""}, ExtensionCase{"empty", "", ""}),
    [](const ::testing::TestParamInfo<ExtensionCase>& testCase) { return std::string(testCase.param.name); });

// --- Save As.

TEST_F(AttachmentsFixture, SaveAsMovesTheCopyRevealsTheExactPathAndRemembersTheFolder)
{
    const QString copy = controller().temporaryCopyOfAttachment(recordIndex);
    const QString folder = homePath(QStringLiteral("out \"dir\""));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString chosen = folder + QStringLiteral("/a\"b.pdf");
    chooser.answerNextSave(chosen);

    saveAs(copy);

    ASSERT_EQ(chooser.saveRequests.size(), 1);
    EXPECT_EQ(chooser.saveRequests.first().proposedName, QStringLiteral("r.pdf"));
    EXPECT_EQ(chooser.saveRequests.first().folder, Paths::documentsFolder());
    EXPECT_EQ(contentOf(chosen).left(kContent.size()), kContent);
    EXPECT_FALSE(QFileInfo::exists(copy));
    EXPECT_EQ(workspace.revealed, QStringList{chosen});
    EXPECT_EQ(store().objectForKey(TKController::kLastAttachmentSaveFolder).toString(), folder);
    EXPECT_TRUE(alerts.alerts().isEmpty());

    // The next one starts there.
    saveAs(controller().temporaryCopyOfAttachment(recordIndex));
    ASSERT_EQ(chooser.saveRequests.size(), 2);
    EXPECT_EQ(chooser.saveRequests.last().folder, folder);
}

TEST_F(AttachmentsFixture, SaveAsGivesATypedNameTheExtensionAndReplacesAnAgreedFile)
{
    const QString folder = homePath(QStringLiteral("out"));
    DesktopEntryTree::write(folder + QStringLiteral("/old.pdf"), QStringLiteral("old"));
    chooser.answerNextSave(folder + QStringLiteral("/report"));
    saveAs(controller().temporaryCopyOfAttachment(recordIndex));
    EXPECT_EQ(contentOf(folder + QStringLiteral("/report.pdf")).left(kContent.size()), kContent);
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/report")));

    // The panel asked about "old.pdf" itself.
    chooser.answerNextSave(folder + QStringLiteral("/old.pdf"));
    saveAs(controller().temporaryCopyOfAttachment(recordIndex));
    EXPECT_EQ(contentOf(folder + QStringLiteral("/old.pdf")).left(kContent.size()), kContent);

    // "old" becomes "old.pdf", which is there: asked here; the default keeps it.
    DesktopEntryTree::write(folder + QStringLiteral("/old.pdf"), QStringLiteral("old"));
    const QString copy = controller().temporaryCopyOfAttachment(recordIndex);
    chooser.answerNextSave(folder + QStringLiteral("/old"));
    saveAs(copy);
    ASSERT_EQ(alerts.alerts().size(), 1);
    EXPECT_EQ(alerts.alerts().first().alternateButton, QStringLiteral("Replace"));
    EXPECT_EQ(contentOf(folder + QStringLiteral("/old.pdf")), QByteArrayLiteral("old"));
    EXPECT_FALSE(QFileInfo::exists(copy));
}

TEST_F(AttachmentsFixture, AFailedMoveShowsAnAlertAndNeitherRevealsNorRemembers)
{
    const QString copy = controller().temporaryCopyOfAttachment(recordIndex);
    const QString chosen = homePath(QStringLiteral("out/r.pdf"));
    ASSERT_TRUE(QDir().mkpath(homePath(QStringLiteral("out"))));
    AtomicFile::setFaultInjectorForTesting([chosen](const QString& path) { return path == chosen; });
    chooser.answerNextSave(chosen);

    saveAs(copy);

    ASSERT_EQ(alerts.alerts().size(), 1);
    EXPECT_EQ(alerts.alerts().first().message, QStringLiteral("The attachment could not be saved as \"r.pdf\"."));
    EXPECT_TRUE(workspace.revealed.isEmpty());
    EXPECT_FALSE(store().objectForKey(TKController::kLastAttachmentSaveFolder).isValid());
    EXPECT_FALSE(QFileInfo::exists(chosen));
    // The copy stays until the folder is cleared.
    EXPECT_TRUE(QFileInfo::exists(copy));
}

TEST_F(AttachmentsFixture, CancelDeletesTheCopy)
{
    const QString copy = controller().temporaryCopyOfAttachment(recordIndex);
    saveAs(copy);
    EXPECT_EQ(chooser.saveRequests.size(), 1);
    EXPECT_FALSE(QFileInfo::exists(copy));
    EXPECT_TRUE(workspace.revealed.isEmpty());
}

TEST_F(AttachmentsFixture, SaveAsOfAFileChosenButNotStoredCopiesItAndCancelLeavesIt)
{
    const QString own = homePath(QStringLiteral("mine/notes.txt"));
    DesktopEntryTree::write(own, QStringLiteral("my notes"));
    chooser.answerNextSave(homePath(QStringLiteral("saved.txt")));
    saveAs(own);
    EXPECT_EQ(chooser.saveRequests.first().proposedName, QStringLiteral("notes.txt"));
    EXPECT_EQ(contentOf(homePath(QStringLiteral("saved.txt"))), QByteArrayLiteral("my notes"));
    EXPECT_EQ(contentOf(own), QByteArrayLiteral("my notes"));

    saveAs(own);
    EXPECT_EQ(contentOf(own), QByteArrayLiteral("my notes"));
}

// Every length from empty to past two blocks: "Open With" opens, and "Save As" writes, exactly the bytes attached
// (odd lengths end in zero bytes of their own), and the record shows their size ("1 byte", "2 bytes").
class AttachedLengthTest : public AttachmentsFixture, public ::testing::WithParamInterface<int> { };

TEST_P(AttachedLengthTest, OpenAndSaveAsHandBackTheBytesAttached)
{
    const int size = GetParam();
    const QByteArray content = attachedContent(size);
    const QString original = homePath(QStringLiteral("sized.bin"));
    ASSERT_TRUE(AtomicFile::writeOwnerOnly(original, content));
    ASSERT_TRUE(facade().addAttachment(original, recordIndex));
    EXPECT_EQ(facade()
                  .mItems()
                  .at(int(recordIndex))
                  .toMap()
                  .value(QStringLiteral("Attachment"))
                  .toMap()
                  .value(QStringLiteral("AttachmentFileSize")),
        attachedSizeText(size));

    const QString opened = controller().temporaryCopyOfAttachment(recordIndex);
    EXPECT_EQ(contentOf(opened), content) << "the copy Open With hands to an application";
    const QString chosen = homePath(QStringLiteral("saved/sized.bin"));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(chosen).path()));
    chooser.answerNextSave(chosen);
    saveAs(opened);
    EXPECT_EQ(contentOf(chosen), content);
    EXPECT_EQ(QFileInfo(chosen).size(), size);
}

INSTANTIATE_TEST_SUITE_P(Sizes, AttachedLengthTest, ::testing::Range(0, 18));

// --- Extracting the selected record's attachment.

TEST_F(AttachmentsFixture, ExtractSavesTheFirstSelectedRecordsAttachmentAndLeavesNoCopy)
{
    RecordingController& shown = makeShownController();
    shown.setRecordDetailsPane(&pane);
    const QVariant uid = facade().mItems().at(int(recordIndex)).toMap().value(QStringLiteral("RecordUniqueID"));
    widgetNamed<QListView>(shown.mainWindow(), "mColumnViewDescriptionTable")
        ->selectionModel()
        ->select(shown.recordListModel()->index(shown.listIndexForRecord(uid)), QItemSelectionModel::ClearAndSelect);
    const QString chosen = homePath(QStringLiteral("extracted/r.pdf"));
    ASSERT_TRUE(QDir().mkpath(homePath(QStringLiteral("extracted"))));
    chooser.answerNextSave(chosen);

    shown.ExtractAttachment();

    ASSERT_EQ(chooser.saveRequests.size(), 1);
    EXPECT_EQ(chooser.saveRequests.first().proposedName, QStringLiteral("r.pdf"));
    EXPECT_TRUE(chooser.saveRequests.first().withAccessory);
    EXPECT_EQ(contentOf(chosen).left(kContent.size()), kContent);
    EXPECT_EQ(workspace.revealed, QStringList{chosen});
    EXPECT_TRUE(QDir(copiesFolder()).isEmpty());

    // Cancelled: its copy goes at once.
    shown.ExtractAttachment();
    EXPECT_EQ(chooser.saveRequests.size(), 2);
    EXPECT_TRUE(QDir(copiesFolder()).isEmpty());
    shown.mainWindow()->hide();
}

// --- The copies go at start-up, logout and quit.

enum class ClearedAt { StartUp, Logout, Quit };

class ClearedCopiesTest : public AttachmentsFixture, public ::testing::WithParamInterface<ClearedAt> { };

TEST_P(ClearedCopiesTest, NoCopyOutlivesTheSession)
{
    chooseSyncMethod(SyncMethod::kNone);
    const QString copy = controller().temporaryCopyOfAttachment(recordIndex);
    ASSERT_TRUE(QFileInfo::exists(copy));
    switch (GetParam()) {
    case ClearedAt::StartUp:
        start();
        EXPECT_TRUE(controller().mAppDidFinishLaunching());
        EXPECT_GE(indexOfStep(QStringLiteral("clearTmpFiles")), 0);
        EXPECT_LT(indexOfStep(QStringLiteral("clearTmpFiles")), indexOfStep(QStringLiteral("mainWindowShown")));
        break;
    case ClearedAt::Logout:
        controller().lockFlow().logoutUser(QVariant());
        break;
    case ClearedAt::Quit:
        controller().applicationWillTerminate();
        break;
    }
    EXPECT_FALSE(QFileInfo::exists(copy));
    EXPECT_FALSE(QFileInfo::exists(copiesFolder()));
}

INSTANTIATE_TEST_SUITE_P(EntryPoints, ClearedCopiesTest,
    ::testing::Values(ClearedAt::StartUp, ClearedAt::Logout, ClearedAt::Quit),
    [](const ::testing::TestParamInfo<ClearedAt>& testCase) {
        switch (testCase.param) {
        case ClearedAt::StartUp:
            return std::string("start_up");
        case ClearedAt::Logout:
            return std::string("logout");
        case ClearedAt::Quit:
            return std::string("quit");
        }
        return std::string("unknown");
    });

// --- Open With.

struct OpenWithCase {
    const char* name;
    int applications; // Alpha, Beta, ... able to open plain text
    bool betaHidden;
    QStringList titles; // "-" for the separator
};

class OpenWithMenuTest : public AttachmentsFixture, public ::testing::WithParamInterface<OpenWithCase> { };

TEST_P(OpenWithMenuTest, ListsTheDefaultFirstThenASeparatorAndTheOthers)
{
    const OpenWithCase& row = GetParam();
    DesktopEntryTree tree(homePath(QStringLiteral("root")));
    const QStringList names{QStringLiteral("Alpha"), QStringLiteral("Beta"), QStringLiteral("Gamma")};
    for (int i = 0; i < row.applications; ++i) {
        const bool hidden = row.betaHidden && names.at(i) == QStringLiteral("Beta");
        tree.addApplication(names.at(i).toLower() + QStringLiteral(".desktop"), names.at(i),
            names.at(i).toLower() + QStringLiteral(" %f"), {QStringLiteral("text/plain")},
            hidden ? QStringLiteral("Hidden=true\n") : QString());
    }
    // Gamma is the desktop's default when it is there; otherwise none is named.
    tree.setUserDefault(QStringLiteral("text/plain"), QStringLiteral("gamma.desktop"));
    const QString file = homePath(QStringLiteral("notes.txt"));
    DesktopEntryTree::write(file, QStringLiteral("text"));

    std::unique_ptr<QMenu> menu(controller().attachmentMenuForFile(file));
    QStringList top;
    for (QAction* action : menu->actions())
        top.append(action->text());
    EXPECT_EQ(top, (QStringList{QStringLiteral("Open With"), QStringLiteral("Save As")}));
    QMenu* openWith = menu->actions().first()->menu();
    ASSERT_NE(openWith, nullptr);
    QStringList titles;
    for (QAction* action : openWith->actions()) {
        titles.append(action->isSeparator() ? QStringLiteral("-") : action->text());
        if (action->isSeparator())
            continue;
        EXPECT_EQ(action->data().toString(), file);
        EXPECT_TRUE(action->toolTip().endsWith(QStringLiteral(".desktop")));
        EXPECT_TRUE(QFileInfo(action->toolTip()).isAbsolute());
    }
    EXPECT_EQ(titles, row.titles);

    // The extract panel's pop-up lists the same.
    controller().initializeOpenWithPopupForType(file);
    QComboBox* popup = controller().extractOpenWithPopup();
    QStringList popupTitles;
    auto* model = qobject_cast<QStandardItemModel*>(popup->model());
    for (int i = 0; i < popup->count(); ++i) {
        const bool separator = model != nullptr && model->item(i) != nullptr && !model->item(i)->isEnabled()
            && popup->itemText(i).isEmpty();
        popupTitles.append(separator ? QStringLiteral("-") : popup->itemText(i));
    }
    EXPECT_EQ(popupTitles, row.titles);
}

INSTANTIATE_TEST_SUITE_P(Applications, OpenWithMenuTest,
    ::testing::Values(OpenWithCase{"none", 0, false, {}},
        OpenWithCase{"one", 1, false, {QStringLiteral("Alpha (default)")}},
        OpenWithCase{"two", 2, false, {QStringLiteral("Alpha (default)"), QStringLiteral("-"), QStringLiteral("Beta")}},
        OpenWithCase{"hidden_skipped", 2, true, {QStringLiteral("Alpha (default)")}},
        OpenWithCase{"named_default_first", 3, false,
            {QStringLiteral("Gamma (default)"), QStringLiteral("-"), QStringLiteral("Alpha"), QStringLiteral("Beta")}}),
    [](const ::testing::TestParamInfo<OpenWithCase>& testCase) { return std::string(testCase.param.name); });

TEST_F(AttachmentsFixture, AnOpenWithItemLaunchesItsApplicationWithTheFile)
{
    DesktopEntryTree tree(homePath(QStringLiteral("root")));
    FakeApplicationRegistry launches;
    tree.addApplication(QStringLiteral("alpha.desktop"), QStringLiteral("Alpha"), QStringLiteral("alpha --view %U"),
        {QStringLiteral("application/pdf")});
    const QString copy = controller().temporaryCopyOfAttachment(recordIndex);
    std::unique_ptr<QMenu> menu(controller().attachmentMenuForFile(copy));
    QMenu* openWith = menu->actions().first()->menu();
    ASSERT_EQ(openWith->actions().size(), 1);
    openWith->actions().first()->trigger();
    ASSERT_EQ(launches.launches.size(), 1);
    EXPECT_EQ(launches.launches.first().program, QStringLiteral("alpha"));
    EXPECT_EQ(launches.launches.first().arguments, (QStringList{QStringLiteral("--view"), copy}));
}

} // namespace
