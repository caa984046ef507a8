// The attachment commands: the attachment menu with "Open With" and "Save As", the extract command, and the one
// private folder of clear copies under the cache. A clear copy is made only on request, readable by its owner alone,
// one per attachment and reused while it lasts, and removed as soon as it is not needed (saved elsewhere, panel
// cancelled) or at the latest at lock, logout, quit and the next start.
#include "app/TKController.h"

#include "app/MainWindow.h"
#include "app/RecordDetailsPane.h"
#include "facade/AttachmentFiles.h"
#include "facade/StoredItemKeys.h"
#include "facade/TessarinDataBaseWrapper.h"
#include "model/TKIndexSet.h"
#include "model/TKUserDefaults.h"
#include "platform/AlertPresenter.h"
#include "platform/ApplicationRegistry.h"
#include "platform/AtomicFile.h"
#include "platform/FileTree.h"
#include "platform/Paths.h"
#include "platform/SafePath.h"
#include "widgets/FileChooser.h"
#include "widgets/TKAttachmentDownloadPanelDelgeate.h"
#include "widgets/Workspace.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>

namespace {

constexpr QFileDevice::Permissions kOwnerOnlyFolder =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
constexpr QFileDevice::Permissions kOwnerOnlyFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
// Attachments are below 1 MiB; a stored one may carry the fill of its last cipher block.
constexpr qint64 kMaxCopyBytes = 2 * 1024 * 1024;

// The folder, made private: a link or file in its place is removed (never followed), a missing one is made 0700
// with its parents, an existing one is set to 0700.
bool makePrivateFolder(const QString& folder)
{
    const QFileInfo info(folder);
    if (info.isSymLink() || (info.exists() && !info.isDir()))
        FileTree::removeRecursively(folder);
    if (QFileInfo(folder).isDir())
        return QFile::setPermissions(folder, kOwnerOnlyFolder);
    if (!QDir().mkpath(QFileInfo(folder).absolutePath()))
        return false;
    return QDir().mkdir(folder, kOwnerOnlyFolder) && !QFileInfo(folder).isSymLink();
}

// Removes a clear copy and the folder of its attachment, which then holds nothing.
void removeAttachmentCopy(const QString& copy, const QString& copiesFolder)
{
    QFile::remove(copy);
    const QString folder = QFileInfo(copy).absolutePath();
    if (SafePath::isStrictlyInside(folder, copiesFolder))
        (void)QDir().rmdir(folder); // fails, harmlessly, while something else is in it
}

struct OpenWithEntry {
    QString title;
    QString desktopFilePath;
};

// The default application first (marked), then every other one by title, each title once.
QList<OpenWithEntry> openWithEntries(const QString& path)
{
    const ApplicationRegistry& registry = ApplicationRegistry::shared();
    QList<ApplicationRegistry::Application> applications;
    if (const auto chosen = registry.defaultApplicationForFile(path))
        applications.append(*chosen);
    applications.append(registry.applicationsForFile(path));
    QList<OpenWithEntry> entries;
    QStringList titles;
    for (const ApplicationRegistry::Application& application : applications) {
        if (titles.contains(application.name))
            continue;
        titles.append(application.name);
        entries.append({application.name, application.desktopFilePath});
    }
    if (!entries.isEmpty())
        entries.first().title += QObject::tr(" (default)");
    return entries;
}

} // namespace

QString TKController::temporaryCopiesFolder() const
{
    return QDir(Paths::temporaryFolder()).filePath(QStringLiteral("Attachment Copies"));
}

QString TKController::attachmentCopyPath(std::int64_t recordIndex)
{
    if (recordIndex < 0)
        return {};
    TessarinDataBaseWrapper& wrapper = facade();
    const auto index = static_cast<std::uint32_t>(recordIndex);
    const QString name = wrapper.attachmentName(index);
    QVariantMap record;
    if (name.isEmpty() || wrapper.propertiesofItem(index, &record) != FacadeResult::Success)
        return {};
    // The folder names the record and the attachment's key, which changes with every new file: a copy found
    // there is of the attachment as it is stored now.
    const QString id = QString::number(record.value(kRecordUniqueID).toUInt(), 16);
    const QString folder =
        QDir(temporaryCopiesFolder())
            .filePath(id + QLatin1Char('-') + AttachmentFiles::keyMark(wrapper.attachmentPaassKey(index)));
    // The stored name when it is one plain file name, so the program that opens the copy shows it.
    QString fileName = name.section(QLatin1Char('/'), -1);
    if (!SafePath::isSafeName(fileName) || fileName.startsWith(QLatin1Char('.'))
        || fileName.startsWith(QLatin1Char(':'))) {
        const QString extension = attachmentExtension(name);
        fileName = extension.isEmpty() ? QStringLiteral("attachment") : QStringLiteral("attachment.") + extension;
    }
    return QDir(folder).filePath(fileName);
}

QString TKController::temporaryCopyOfAttachment(std::int64_t recordIndex)
{
    const QString path = attachmentCopyPath(recordIndex);
    if (path.isEmpty())
        return {};
    const QFileInfo existing(path);
    // One copy per attachment: made once, then reused until the folder is cleared.
    if (existing.isFile() && !existing.isSymLink())
        return path;
    if (!makePrivateFolder(temporaryCopiesFolder()) || !makePrivateFolder(existing.absolutePath()))
        return {};
    // Whatever stands in the copy's place (a link, a folder) goes; it is never followed.
    if (existing.exists() || existing.isSymLink())
        FileTree::removeRecursively(path);
    QFile file(path);
    // Made here and now, so no other file (or link) can stand in for it.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, kOwnerOnlyFile))
        return {};
    file.close();
    if (!facade().downloadAttachmentof(static_cast<std::uint32_t>(recordIndex), path)) {
        QFile::remove(path);
        return {};
    }
    return path;
}

QString TKController::attachmentExtension(const QString& attachmentName)
{
    const QString lastComponent = attachmentName.section(QLatin1Char('/'), -1);
    if (!SafePath::isSafeName(lastComponent))
        return {};
    // The name itself does not count: ".profile" has no extension.
    const qsizetype dot = lastComponent.lastIndexOf(QLatin1Char('.'));
    if (dot <= 0)
        return {};
    return lastComponent.mid(dot + 1);
}

void TKController::clearTmpFiles()
{
    noteStep(QStringLiteral("clearTmpFiles"));
    const QString folder = temporaryCopiesFolder();
    if (folder.isEmpty())
        return;
    // Links in it (or in its place) go as links; what they point to stays.
    FileTree::removeRecursively(folder);
}

QMenu* TKController::attachmentMenuForFile(const QString& path)
{
    auto* menu = new QMenu;
    menu->setObjectName(QStringLiteral("attachmentMenu"));
    QMenu* openWith = menu->addMenu(tr("Open With"));
    openWith->setObjectName(QStringLiteral("openWithMenu"));
    openWith->setToolTipsVisible(true);
    const QList<OpenWithEntry> entries = openWithEntries(path);
    for (qsizetype i = 0; i < entries.size(); ++i) {
        QAction* item = openWith->addAction(entries.at(i).title);
        item->setToolTip(entries.at(i).desktopFilePath);
        item->setData(path);
        connect(item, &QAction::triggered, this, [this, item] { launchfile(item); });
        if (i == 0 && entries.size() > 1)
            openWith->addSeparator();
    }
    QAction* saveAs = menu->addAction(tr("Save As"));
    saveAs->setObjectName(QStringLiteral("saveAsItem"));
    saveAs->setData(path);
    connect(saveAs, &QAction::triggered, this, [this, saveAs] { saveAsAttachment(saveAs); });
    return menu;
}

void TKController::launchfile(QAction* item)
{
    if (item == nullptr)
        return;
    if (!ApplicationRegistry::shared().launch(item->toolTip(), item->data().toString()))
        TKRunAlertPanel(kProductAlertTitle, tr("The application could not be started."), tr("OK"));
}

void TKController::saveAsAttachment(QAction* item)
{
    if (item == nullptr)
        return;
    const QString source = item->data().toString();
    QString proposed;
    // A clear copy of the stored attachment proposes the stored name; a file chosen but not stored yet its own. The
    // record shown is found by its id, so a record under edit that the list hides proposes its name too.
    const QString folder = temporaryCopiesFolder();
    const std::int64_t shown = m_recordDetailsPane != nullptr ? m_recordDetailsPane->storedRecordIndex() : -1;
    if (!folder.isEmpty() && SafePath::isStrictlyInside(source, folder) && shown >= 0)
        proposed = facade().attachmentName(static_cast<std::uint32_t>(shown));
    if (proposed.isEmpty())
        proposed = QFileInfo(source).fileName();
    runAttachmentSavePanel(tr("Save As"), source, proposed, nullptr);
}

void TKController::ExtractAttachment()
{
    const TKIndexSet selected = m_browser->indexSetForExporting(false);
    if (selected.count() == 0)
        return;
    const std::uint32_t index = selected.firstIndex();
    const QString name = facade().attachmentName(index);
    if (name.isEmpty())
        return;
    const QString copy = temporaryCopyOfAttachment(index);
    if (copy.isEmpty()) {
        TKRunAlertPanel(kProductAlertTitle, tr("The attachment could not be read."), tr("OK"));
        return;
    }
    initializeOpenWithPopupForType(copy);
    runAttachmentSavePanel(tr("Extract Attachment"), copy, name, extractAccessoryView());
}

QWidget* TKController::extractAccessoryView()
{
    if (m_extractAccessoryView == nullptr) {
        // Lent to each extract panel and taken back; the controller keeps it.
        m_extractAccessoryView = std::make_unique<QWidget>();
        QWidget* view = m_extractAccessoryView.get();
        view->setObjectName(QStringLiteral("extractAccessoryView"));
        auto* layout = new QHBoxLayout(view);
        layout->addWidget(new QLabel(tr("Open With:"), view));
        m_extractOpenWithPopup = new QComboBox(view);
        m_extractOpenWithPopup->setObjectName(QStringLiteral("openWithPopup"));
        layout->addWidget(m_extractOpenWithPopup, 1);
    }
    return m_extractAccessoryView.get();
}

QComboBox* TKController::extractOpenWithPopup()
{
    extractAccessoryView();
    return m_extractOpenWithPopup;
}

void TKController::initializeOpenWithPopupForType(const QString& path)
{
    QComboBox* popup = extractOpenWithPopup();
    popup->clear();
    const QList<OpenWithEntry> entries = openWithEntries(path);
    for (const OpenWithEntry& entry : entries) {
        popup->addItem(entry.title, entry.desktopFilePath);
        popup->setItemData(popup->count() - 1, entry.desktopFilePath, Qt::ToolTipRole);
    }
    if (entries.size() > 1)
        popup->insertSeparator(1);
}

QString TKController::askAttachmentSavePath(const QString& title, const QString& proposedName, QWidget* accessory)
{
    QString folder = store().objectForKey(kLastAttachmentSaveFolder).toString();
    if (folder.isEmpty())
        folder = Paths::documentsFolder();
    const QString name = QFileInfo(proposedName).fileName();
    const QString extension = attachmentExtension(proposedName);
    TKAttachmentDownloadPanelDelgeate& panelDelegate =
        TKAttachmentDownloadPanelDelgeate::sharedTKAttachmentDownloadPanelDelgeate();
    panelDelegate.setRequiredFileExtension(extension);
    const QString entered = FileChooser::shared().chooseSaveFile(
        m_mainWindow, title, folder, SafePath::isSafeName(name) ? name : QString(), accessory);
    if (entered.isEmpty())
        return {};
    const QFileInfo enteredInfo(entered);
    const QString chosen = enteredInfo.dir().filePath(panelDelegate.userEnteredFilename(enteredInfo.fileName(), true));
    // The panel asked about the name as typed; a name that gained the extension is asked about here.
    if (chosen != entered && QFileInfo(chosen).exists()) {
        const int answer = TKRunAlertPanel(kProductAlertTitle,
            tr("\"%1\" already exists. Do you want to replace it?").arg(QFileInfo(chosen).fileName()), tr("Cancel"),
            tr("Replace"));
        if (answer != kAlertAlternateReturn)
            return {};
    }
    return chosen;
}

void TKController::runAttachmentSavePanel(
    const QString& title, const QString& sourcePath, const QString& proposedName, QWidget* accessory)
{
    openPanelDidEndForExtarctAttachment(askAttachmentSavePath(title, proposedName, accessory), sourcePath);
}

void TKController::openPanelDidEndForExtarctAttachment(const QString& chosenPath, const QString& sourcePath)
{
    const QString folder = temporaryCopiesFolder();
    // Only our own clear copies are moved or deleted; a file the person chose stays where saving the record reads it.
    const bool ownCopy = !folder.isEmpty() && SafePath::isStrictlyInside(sourcePath, folder);
    if (chosenPath.isEmpty()) {
        if (ownCopy)
            removeAttachmentCopy(sourcePath, folder);
        return;
    }
    QFile source(sourcePath);
    QByteArray content;
    bool saved = source.open(QIODevice::ReadOnly) && source.size() <= kMaxCopyBytes;
    if (saved) {
        content = source.read(kMaxCopyBytes);
        saved = source.error() == QFileDevice::NoError;
    }
    source.close();
    saved = saved && AtomicFile::write(chosenPath, content);
    if (!saved) {
        TKRunAlertPanel(kProductAlertTitle,
            tr("The attachment could not be saved as \"%1\".").arg(QFileInfo(chosenPath).fileName()), tr("OK"));
        return;
    }
    if (ownCopy)
        removeAttachmentCopy(sourcePath, folder);
    Workspace::sharedWorkspace().revealFile(chosenPath);
    store().setValue(QFileInfo(chosenPath).absolutePath(), kLastAttachmentSaveFolder);
}
