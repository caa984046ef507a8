#include "widgets/Workspace.h"

#include <QDesktopServices>

#include <atomic>

namespace {

class DesktopWorkspace : public Workspace {
public:
    bool openURL(const QUrl& url) override { return url.isValid() && QDesktopServices::openUrl(url); }
};

std::atomic<Workspace*> g_installed{nullptr};

} // namespace

Workspace& Workspace::sharedWorkspace()
{
    if (Workspace* installed = g_installed.load())
        return *installed;
    static DesktopWorkspace desktop;
    return desktop;
}

void Workspace::setSharedWorkspaceForTesting(Workspace* workspace)
{
    g_installed.store(workspace);
}
