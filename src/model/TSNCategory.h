#pragma once

#include "model/SyncedObjectState.h"

#include <QString>
#include <QVariantMap>

#include <memory>

// One category as an object, built from a category dictionary for the exporters and the mobile database.
class TSNCategory : public SyncedObjectState {
public:
    TSNCategory() = default;

    // A new category: new UID, empty name, stamped with the mobile database's clock.
    static std::shared_ptr<TSNCategory> createCategory();
    // From a category dictionary: "UID" and "Name" trimmed of spaces and tabs (null when missing), marked as from
    // the server, "timestamp" as the time stamp (0 without one).
    static std::shared_ptr<TSNCategory> createCategoryFromDefaultDictionary(const QVariantMap& dictionary);
    // The one shared Unfiled category, made on first request.
    static std::shared_ptr<TSNCategory> UnfiledCategory();
    // The one shared placeholder category: empty name, Unfiled UID.
    static std::shared_ptr<TSNCategory> dummyCategory();

    const QString& mCategoryUID() const { return m_uid; }
    void setMCategoryUID(const QString& uid) { m_uid = uid; }
    const QString& mCategoryName() const { return m_name; }
    void setMCategoryName(const QString& name) { m_name = name; }

private:
    QString m_uid;
    QString m_name;
};
