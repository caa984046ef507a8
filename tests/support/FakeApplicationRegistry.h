#pragma once

#include "platform/ApplicationRegistry.h"

#include <QList>
#include <QStringList>

// The registry over the real XDG folders (tests point them at a temporary tree) that records each launch instead of
// starting a process. Installed as the shared one while it lives.
class FakeApplicationRegistry : public ApplicationRegistry {
public:
    struct Launch {
        QString program;
        QStringList arguments;
    };

    FakeApplicationRegistry() { setSharedForTesting(this); }
    ~FakeApplicationRegistry() override { setSharedForTesting(nullptr); }
    FakeApplicationRegistry(const FakeApplicationRegistry&) = delete;
    FakeApplicationRegistry& operator=(const FakeApplicationRegistry&) = delete;

    QList<Launch> launches;

protected:
    bool startDetached(const QString& program, const QStringList& arguments) override
    {
        launches.append({program, arguments});
        return true;
    }
};
