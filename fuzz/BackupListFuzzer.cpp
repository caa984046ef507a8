// Arbitrary bytes as the JSON of the service's backup list and of the dashboard's figures: read, split into the master
// and the recent backups, shown on the dashboard's backup panel, the backups screen and the dashboard, and every
// date text through the reader of the service's dates.

#include "FuzzSupport.h"

#include "app/TSNBackupViewController.h"
#include "app/TSNDashboardBackupView.h"
#include "app/TSNDashboardViewController.h"
#include "cloud/CloudBackupList.h"
#include "model/DateAdditions.h"

#include <QApplication>
#include <QJsonDocument>
#include <QLabel>

namespace {

// Shows a filled backups screen and dashboard once, so the font look-ups (whose caches the font library keeps for
// the process) are made before the first input and are not taken for leaks of one.
void backupListFuzzWarmUp()
{
    const QVariantMap list{{"lockedFileId", "A"},
        {"0", QVariantMap{{"fid", "A"}, {"recs", "1"}, {"ts", "2020-01-05 8:3:9"}}},
        {"1", QVariantMap{{"fid", "B"}, {"recs", "2"}, {"ts", "2020-02-05 8:3:9"}}}};
    TSNBackupViewController screen;
    screen.loadBackupData(list);
    (void)screen.grab();
    TSNDashboardViewController dashboard({});
    dashboard.resize(900, 700);
    dashboard.loadValuesForm(QVariantMap{{"h", QVariantMap{{"2020-01", 5}}}, {"c", "1"}, {"t", "2"}, {"r", "3"}});
    dashboard.loadBackupData(list);
    (void)dashboard.grab();
}

QApplication& backupListFuzzApplication()
{
    static int argc = 1;
    static char name[] = "fuzz_backup_list";
    static char* argv[] = {name, nullptr};
    static QApplication* application = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        fuzz::UsePrivateHome();
        auto* made = new QApplication(argc, argv);
        backupListFuzzWarmUp();
        return made;
    }();
    return *application;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    (void)backupListFuzzApplication();
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    // Wrapped in an array, so any JSON value (not only an object) is read.
    const QVariant value = QJsonDocument::fromJson("[" + bytes + "]").toVariant().toList().value(0);

    // As a backup list.
    if (const std::optional<QVariantMap> list = CloudBackupList::fromAnswer(value)) {
        const CloudBackupList::Split split = CloudBackupList::split(*list);
        FUZZ_REQUIRE(split.recent.size() + (split.master ? 1 : 0) <= CloudBackupList::kEntryKeys);
        for (const QVariant& entry : split.recent) {
            FUZZ_REQUIRE(entry.typeId() == QMetaType::QVariantMap);
            const QString ts = entry.toMap().value(CloudBackupList::kTimeStamp).toString();
            const QDateTime date = DateAdditions::dateFromUTCString(ts);
            FUZZ_REQUIRE(!date.isValid() || date.timeSpec() == Qt::UTC || date.offsetFromUtc() == 0);
            FUZZ_REQUIRE(date.isValid() == !CloudBackupList::dateText(entry.toMap()).isEmpty());
        }
        TSNDashboardBackupView panel;
        panel.setBackupData(*list);
        FUZZ_REQUIRE(panel.backupLabelField()->text() == TSNDashboardBackupView::backupCaption(split.recent.size()));
        TSNBackupViewController screen;
        screen.loadBackupData(*list);
        FUZZ_REQUIRE(screen.rows().size() == split.recent.size());
        FUZZ_REQUIRE(screen.masterBackup().has_value() == split.master.has_value());
    }

    // As dashboard figures, drawn.
    if (value.typeId() == QMetaType::QVariantMap) {
        TSNDashboardViewController dashboard({});
        dashboard.resize(900, 700);
        dashboard.loadValuesForm(value.toMap());
        (void)dashboard.grab();
    }
    return 0;
}
