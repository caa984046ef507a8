#pragma once

#include "cloud/TSNRequestManager.h"

#include <QVariant>

#include <functional>
#include <memory>
#include <optional>

// Every two-factor, sharing, dashboard and backup request of the request manager, called as its callers call it,
// with the answer it gives when it may not send (no configured service, no connection). An answer that is none reads
// as the invalid QVariant.
struct SharingEntryPoint {
    const char* name;
    std::function<QVariant(TSNRequestManager&)> call;
    QVariant withoutConnection;
};

template <typename T> QVariant sharingEntryAnswer(const std::optional<T>& answer)
{
    return answer ? QVariant::fromValue(*answer) : QVariant();
}

inline QList<SharingEntryPoint> sharingEntryPoints()
{
    using M = TSNRequestManager;
    const QVariant none;
    return {
        {"validate2FactorCode", [](M& m) { return QVariant(m.validate2FactorCode(QStringLiteral("123456"))); }, -1},
        {"recreate2FactorCode", [](M& m) { return sharingEntryAnswer(m.recreate2FactorCode()); }, none},
        {"shareRecordsSecurely",
            [](M& m) {
                return QVariant(m.shareRecordsSecurely({{QStringLiteral("intNumRecords"), 0}}));
            },
            0},
        {"receivedRecordsSummary", [](M& m) { return sharingEntryAnswer(m.receivedRecordsSummary()); }, none},
        {"receiveRecordDetailsForReferenceID",
            [](M& m) {
                return sharingEntryAnswer(m.receiveRecordDetailsForReferenceID(qint64(5), QStringLiteral("pw-1")));
            },
            none},
        {"receiveRecordDelete", [](M& m) { return QVariant(m.receiveRecordDelete(qint64(5))); }, 0},
        {"fetchDashboardDetailsFromDate",
            [](M& m) { return sharingEntryAnswer(m.fetchDashboardDetailsFromDate("2026-12", "2025-12")); }, none},
        {"fetchListOfBackups", [](M& m) { return sharingEntryAnswer(m.fetchListOfBackups()); }, none},
        {"fetchListOfBackupsAsyncWithCompletion",
            [](M& m) {
                // The completion must never run: the answer says whether it did.
                auto called = std::make_shared<bool>(false);
                m.fetchListOfBackupsAsyncWithCompletion([called](const QVariant&) { *called = true; });
                (void)m.waitUntilAllOperationsAreFinished(8000);
                return QVariant(*called);
            },
            false},
        {"markCurrentDBToBeMaster", [](M& m) { return sharingEntryAnswer(m.markCurrentDBToBeMaster()); }, none},
        {"lockUnlockBackupWithFileID", [](M& m) { return QVariant(m.lockUnlockBackupWithFileID("F1", "1")); }, 0},
        {"downloadQRFForFileID",
            [](M& m) { return sharingEntryAnswer(m.downloadQRFForFileID("F1", QStringLiteral("pw-1"))); }, none},
        {"restoreBackupWithFileID", [](M& m) { return QVariant(m.restoreBackupWithFileID("F1")); }, 0},
    };
}
