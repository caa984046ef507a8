#include "widgets/Workspace.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDesktopServices>
#include <QFileInfo>

#include <atomic>

namespace {

class DesktopWorkspace : public Workspace {
public:
    bool openURL(const QUrl& url) override { return url.isValid() && QDesktopServices::openUrl(url); }
};

std::atomic<Workspace*> g_installedWorkspace{nullptr};

} // namespace

bool Workspace::revealFile(const QString& path)
{
    const QFileInfo file(path);
    if (path.isEmpty())
        return false;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (bus.isConnected()) {
        QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.FileManager1"),
            QStringLiteral("/org/freedesktop/FileManager1"), QStringLiteral("org.freedesktop.FileManager1"),
            QStringLiteral("ShowItems"));
        call << QStringList{QUrl::fromLocalFile(file.absoluteFilePath()).toString()} << QString();
        if (bus.call(call, QDBus::Block, 3000).type() == QDBusMessage::ReplyMessage)
            return true;
    }
    return openURL(QUrl::fromLocalFile(file.absolutePath()));
}

Workspace& Workspace::sharedWorkspace()
{
    if (Workspace* installed = g_installedWorkspace.load())
        return *installed;
    static DesktopWorkspace desktop;
    return desktop;
}

void Workspace::setSharedWorkspaceForTesting(Workspace* workspace)
{
    g_installedWorkspace.store(workspace);
}
