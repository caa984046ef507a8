#pragma once

#include <QUrl>

// Opening addresses in the desktop's own programs. The application uses the shared instance; tests install one that
// records what it is asked to open.
class Workspace {
public:
    virtual ~Workspace() = default;

    // Hands the address to the desktop; false when nothing could open it.
    virtual bool openURL(const QUrl& url) = 0;

    // The installed instance, or the one over QDesktopServices.
    static Workspace& sharedWorkspace();
    // Tests: makes sharedWorkspace answer this one until called again with null.
    static void setSharedWorkspaceForTesting(Workspace* workspace);
};
