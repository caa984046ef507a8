#pragma once

#include "cloud/TSNRequestManager.h"

#include <QVariant>

#include <functional>
#include <optional>

// Every two-factor and sharing request of the request manager, called as its callers call it,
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
            [](M& m) { return QVariant(m.shareRecordsSecurely({{QStringLiteral("intNumRecords"), 0}})); }, 0},
        {"receivedRecordsSummary", [](M& m) { return sharingEntryAnswer(m.receivedRecordsSummary()); }, none},
        {"receiveRecordDetailsForReferenceID",
            [](M& m) { return sharingEntryAnswer(m.receiveRecordDetailsForReferenceID(qint64(5), QStringLiteral("pw-1"))); },
            none},
        {"receiveRecordDelete", [](M& m) { return QVariant(m.receiveRecordDelete(qint64(5))); }, 0},
    };
}
