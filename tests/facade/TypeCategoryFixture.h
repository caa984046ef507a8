#pragma once

#include "FacadeFixture.h"
#include "FacadeTestAccess.h"

#include "facade/CloudHooks.h"
#include "facade/StoredItemKeys.h"
#include "facade/TypeCategoryKeys.h"

#include <QVariantList>
#include <QVariantMap>

#include <algorithm>
#include <atomic>
#include <optional>

// Counts what the facade asks of the cloud service.
class RecordingCloud : public CloudServiceHooks {
public:
    void uploadDataToTheCloud(TessarinDataBaseWrapper&) override { ++uploads; }
    void synchFavoriteRecord(const QVariantMap&) override { }
    void uploadCustomIconToTheCloudPathFromPath(const QString&, int) override { }
    void downloadSyncData() override { ++downloads; }
    std::int64_t getLastSyncTime() override { return 0; }

    std::atomic<int> uploads{0};
    std::atomic<int> downloads{0};
};

// A facade whose new database holds the default categories and types, with helpers for records and entries.
class TypeCategoryFixture : public FacadeFixture {
protected:
    using Access = TessarinDataBaseWrapperTestAccess;

    static inline const QString kBusinessUID = QStringLiteral("0000000000000033");
    static inline const QString kPersonalUID = QStringLiteral("0000000000000034");
    static inline const QString kInsuranceUID = QStringLiteral("000000000000000B");
    static inline const QString kWebLoginsUID = QStringLiteral("0000000000000012");
    static inline const QString kUnknownUID = QStringLiteral("FEDCBA9876543210");

    void SetUp() override
    {
        FacadeFixture::SetUp();
        start();
        prepareDatabase();
        m_poster.posted.clear();
        CloudHooks::setCloudServiceHooks(&m_cloud);
    }

    // Fills the new database with the default set and saves it.
    virtual void prepareDatabase()
    {
        wrapper().addTypesAndCategories();
        ASSERT_EQ(wrapper().saveToDataBase(), FacadeResult::Success);
    }

    void TearDown() override
    {
        CloudHooks::setCloudServiceHooks(nullptr);
        FacadeFixture::TearDown();
    }

    // A complete record dictionary with its title in "Field 1".
    static QVariantMap recordDictionary(const QString& title, const QString& typeUID, const QString& categoryUID)
    {
        QVariantMap record{{kRecordTypeUID, typeUID}, {kRecordCategoryUID, categoryUID}, {kRecordNote, QString()}};
        for (int i = 0; i < kFieldCount; ++i)
            record.insert(fieldKey(i), i == 0 ? title : QString());
        return record;
    }

    // Adds a record and reads the record list again.
    void addRecord(
        const QString& title, const QString& typeUID, const QString& categoryUID, const QVariantMap& extra = {})
    {
        QVariantMap record = recordDictionary(title, typeUID, categoryUID);
        record.insert(extra);
        ASSERT_EQ(wrapper().addNewItem(record), FacadeResult::Success);
        // The list then holds the record as it reads back from the file, and the cloud service counts what the test
        // does next.
        wrapper().reloadRecordsFromDB();
        m_cloud.uploads = 0;
        m_cloud.downloads = 0;
    }

    std::optional<QVariantMap> recordTitled(const QString& title)
    {
        for (const QVariant& record : wrapper().mItems())
            if (record.toMap().value(fieldKey(0)).toString() == title)
                return record.toMap();
        return std::nullopt;
    }

    static std::optional<QVariantMap> entryWithUID(const QVariantList& list, const QString& uid)
    {
        for (const QVariant& entry : list)
            if (entry.toMap().value(kItemUID).toString() == uid)
                return entry.toMap();
        return std::nullopt;
    }

    // The lists as the facade holds them, in their order.
    QVariantList categoryList() { return Access::categories(wrapper()); }
    QVariantList typeList() { return Access::types(wrapper()); }

    static QStringList names(const QVariantList& list)
    {
        QStringList result;
        for (const QVariant& entry : list)
            result.append(entry.toMap().value(kItemName).toString());
        return result;
    }

    // A type dictionary with the labels "Label 1" .. "Label 9", the date field, and the given masked fields.
    static QVariantMap typeDictionary(const QString& name, int icon, std::initializer_list<int> maskedFields = {})
    {
        QVariantMap type{{kItemName, name}, {kItemIconID, icon}};
        for (int i = 0; i < kFieldCount; ++i) {
            const bool masked = std::find(maskedFields.begin(), maskedFields.end(), i + 1) != maskedFields.end();
            const QString label = i == kFieldCount - 1 ? kDateModLabel : QStringLiteral("Label %1").arg(i + 1);
            type.insert(fieldKey(i), QVariantMap{{kFieldName, label}, {kFieldMask, masked}});
        }
        return type;
    }

    // Whether a save was announced since the fixture was set up (or the list was last cleared).
    bool saved()
    {
        const std::lock_guard<std::mutex> hold(m_poster.lock);
        return m_poster.posted.contains(QStringLiteral("TSRNDBModified"));
    }

    // Closes the facade (saving) and opens the database again from its file.
    void reopen() { start(); }

    RecordingCloud m_cloud;
};
