#pragma once

#include "editors/DetailsWindowHost.h"
#include "editors/TKDetailsWindowController.h"
#include "support/FakeAlertPresenter.h"
#include "support/FakeFileChooser.h"
#include "support/GuiFixture.h"
#include "support/TempHomeFixture.h"

#include <QList>
#include <QLocale>
#include <QStringList>

#include <deque>
#include <functional>
#include <memory>

// A host that records what the record editor window hands up and answers the generator from a queue.
class RecordingDetailsWindowHost : public DetailsWindowHost {
public:
    RecordingDetailsWindowHost() { DetailsWindowHost::slot().install(this); }
    ~RecordingDetailsWindowHost() override { DetailsWindowHost::slot().install(nullptr); }
    RecordingDetailsWindowHost(const RecordingDetailsWindowHost&) = delete;
    RecordingDetailsWindowHost& operator=(const RecordingDetailsWindowHost&) = delete;

    void webLogin(const WebLogin& login) override { webLogins.append(login); }
    void printRecord(const QVariantMap& record, QWidget*) override { printed.append(record); }
    void recordDuplicated(const QVariantMap& record) override { duplicated.append(record); }
    QString generatePassword(QWidget*) override
    {
        ++generatorRuns;
        return generated;
    }

    QList<WebLogin> webLogins;
    QList<QVariantMap> printed;
    QList<QVariantMap> duplicated;
    QString generated;
    int generatorRuns = 0;
};

// The record editor window over the GUI fixture's database in an en_US locale with a fixed clock (5 June 2025,
// noon). `run` opens the window on a record; each step runs once the window is up (the window comes up again
// after a close it refused), and a run left with no steps is cancelled so no test can hang.
class DetailsWindowFixture : public TempHomeFixture {
protected:
    static inline const QDateTime kNow = QDateTime(QDate(2025, 6, 5), QTime(12, 0));

    void SetUp() override;
    void TearDown() override;

    struct Outcome {
        std::optional<QVariantMap> record;
        int code = 0;
    };
    Outcome run(const QVariantMap& record, int code, std::deque<std::function<void()>> steps);

    // The stored record with the title, as the caller of the window would pass it in.
    QVariantMap stored(const QString& title) { return m_data->storedRecord(title); }
    QStringList alertMessages() const;

    std::unique_ptr<GuiFixture> m_data;
    std::unique_ptr<TKDetailsWindowController> m_window;
    FakeAlertPresenter m_alerts;
    FakeFileChooser m_chooser;
    RecordingDetailsWindowHost m_host;

private:
    QLocale m_savedLocale;
};
