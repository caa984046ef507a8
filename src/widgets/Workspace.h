#pragma once

#include <QString>
#include <QUrl>

// Opening addresses in the desktop's own programs. The application uses the shared instance; tests install one that
// records what it is asked to open.
class Workspace {
public:
    virtual ~Workspace() = default;

    // Hands the address to the desktop; false when nothing could open it.
    virtual bool openURL(const QUrl& url) = 0;
    // Shows the file selected in the desktop's file manager (FileManager1 "ShowItems" on the session bus); without
    // one, opens the folder that holds it. False when neither worked.
    virtual bool revealFile(const QString& path);

    // The installed instance, or the one over QDesktopServices.
    static Workspace& sharedWorkspace();
    // Tests: makes sharedWorkspace answer this one until called again with null.
    static void setSharedWorkspaceForTesting(Workspace* workspace);
};
