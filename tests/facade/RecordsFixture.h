#pragma once

#include "TypeCategoryFixture.h"

#include "facade/ShellHooks.h"
#include "facade/SmartListFile.h"
#include "model/TKIndexSet.h"

#include <QCoreApplication>
#include <QStringList>
#include <QTest>
#include <QVariantMap>

#include <gtest/gtest.h>

#include <mutex>

// The events the facade writes to the event log.
class RecordingEventLog : public EventLogHook {
public:
    struct Event {
        QString event;
        QString description;
    };

    void addLogEvent(const QString& event, const QString& description, const QString&, const QString&) override
    {
        const std::lock_guard<std::mutex> hold(lock);
        events.append({event, description});
    }

    std::mutex lock;
    QList<Event> events;
};

// Also keeps the favourite states sent.
class FavouriteRecordingCloud : public RecordingCloud {
public:
    void synchFavoriteRecord(const QVariantMap& record) override
    {
        const std::lock_guard<std::mutex> hold(lock);
        favourites.append(record.value(kRecordFavourite).toInt());
    }

    std::mutex lock;
    QList<int> favourites;
};

// A facade on the default categories and types whose records are changed through the record operations, with the
// event log and the cloud service recorded.
class RecordsFixture : public TypeCategoryFixture {
protected:
    void SetUp() override
    {
        TypeCategoryFixture::SetUp();
        CloudHooks::setCloudServiceHooks(&m_recordCloud);
        ShellHooks::setEventLogHook(&m_eventLog);
        TessarinDataBaseWrapper::setCloudDownloadDelayForTesting(0);
    }

    void TearDown() override
    {
        // A removal posts its download request to the main thread (a posted call, then a timer of the delay of 0 set
        // above): it reaches this test's hooks here, never the next test's, whose count it would otherwise raise.
        for (int round = 0; round < 3; ++round)
            QCoreApplication::processEvents();
        TessarinDataBaseWrapper::setCloudDownloadDelayForTesting(1000);
        ShellHooks::setEventLogHook(nullptr);
        TypeCategoryFixture::TearDown();
    }

    // Adds a record with the title in "Field 1" through addNewItem; its item index.
    qsizetype add(const QString& title, const QString& typeUID = kUnfiledUIDText,
        const QString& categoryUID = kUnfiledUIDText, const QVariantMap& extra = {})
    {
        QVariantMap record = recordDictionary(title, typeUID, categoryUID);
        record.insert(extra);
        EXPECT_EQ(wrapper().addNewItem(record), FacadeResult::Success);
        return wrapper().mItems().size() - 1;
    }

    QVariantMap item(qsizetype index)
    {
        QVariantMap record;
        EXPECT_EQ(wrapper().propertiesofItem(std::uint32_t(index), &record), FacadeResult::Success);
        return record;
    }

    QStringList titles()
    {
        QStringList values;
        for (const QVariant& record : wrapper().mItems())
            values.append(record.toMap().value(fieldKey(0)).toString());
        return values;
    }

    static TKIndexSet indexSet(std::initializer_list<std::uint32_t> values)
    {
        TKIndexSet set;
        for (const std::uint32_t value : values)
            set.addIndex(value);
        return set;
    }

    // Titles of the records at the indexes, in their order.
    QStringList titlesAt(const TKIndexSet& set)
    {
        QVariantList records;
        EXPECT_EQ(wrapper().objectsAtIndexes(&set, &records), FacadeResult::Success);
        QStringList values;
        for (const QVariant& record : records)
            values.append(record.toMap().value(fieldKey(0)).toString());
        return values;
    }

    QList<RecordingEventLog::Event> events()
    {
        const std::lock_guard<std::mutex> hold(m_eventLog.lock);
        return m_eventLog.events;
    }

    // Waits (at most five seconds) until the cloud service was asked for exactly that many downloads. A failure is
    // the test's: QTRY_COMPARE reports only to QtTest's own log, which no GoogleTest run reads.
    ::testing::AssertionResult downloadsReach(int expected)
    {
        if (QTest::qWaitFor([&] { return m_recordCloud.downloads.load() == expected; }))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
            << "downloads: " << m_recordCloud.downloads.load() << ", expected " << expected;
    }

    static QString idText(const QVariantMap& record) { return QString::number(record.value(kRecordUniqueID).toUInt()); }

    // The smart-list file of the current user, as stored.
    std::optional<QVariantMap> smartListFile() { return SmartListFile::read(wrapper().getDefaultUser()); }

    FavouriteRecordingCloud m_recordCloud;
    RecordingEventLog m_eventLog;
};
