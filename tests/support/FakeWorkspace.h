#pragma once

#include "widgets/Workspace.h"

#include <QList>
#include <QStringList>
#include <QUrl>

// Records the addresses it is asked to open and the files to reveal, opens nothing, and is the shared workspace while
// it lives.
class FakeWorkspace : public Workspace {
public:
    FakeWorkspace() { Workspace::setSharedWorkspaceForTesting(this); }
    ~FakeWorkspace() override { Workspace::setSharedWorkspaceForTesting(nullptr); }
    FakeWorkspace(const FakeWorkspace&) = delete;
    FakeWorkspace& operator=(const FakeWorkspace&) = delete;

    bool openURL(const QUrl& url) override
    {
        opened.append(url);
        return opens;
    }

    bool revealFile(const QString& path) override
    {
        revealed.append(path);
        return true;
    }

    QList<QUrl> opened;
    QStringList revealed;
    // False: every address fails to open, as when the desktop has no browser.
    bool opens = true;
};
