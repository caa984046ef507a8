#pragma once

// What the facade's tests look at and do beyond its public operations: its lists as they are, its file object, and
// the item writers and readers that work on stored items (which never leave the facade otherwise).

#include "facade/RecordReadContext.h"
#include "facade/TessarinDataBaseWrapper.h"
#include "portable/CTessarinDatabase.h"
#include "portable/ItemUID.h"

#include <QVariantList>
#include <QVariantMap>

#include <cstdint>
#include <future>
#include <mutex>
#include <vector>

struct TessarinDataBaseWrapperTestAccess {
    using Wrapper = TessarinDataBaseWrapper;
    using ReadContext = Wrapper::RecordReadContext;

    static QVariantList categories(const Wrapper& w)
    {
        const auto hold = w.lockFacade();
        return w.m_categories;
    }
    static QVariantList types(const Wrapper& w)
    {
        const auto hold = w.lockFacade();
        return w.m_types;
    }
    static void setTypes(Wrapper& w, const QVariantList& types)
    {
        const auto hold = w.lockFacade();
        w.m_types = types;
    }
    static QVariantList items(const Wrapper& w)
    {
        const auto hold = w.lockFacade();
        return w.m_items.dictionaries();
    }
    // Whether item index k is kept as a dictionary rather than compact.
    static bool listHoldsDictionary(const Wrapper& w, qsizetype index)
    {
        const auto hold = w.lockFacade();
        return w.m_items.holdsDictionary(index);
    }
    static std::vector<std::uint16_t> positions(const Wrapper& w)
    {
        const auto hold = w.lockFacade();
        return w.m_recordPositions.positions();
    }
    static QVariantList mostViewed(const Wrapper& w)
    {
        const auto hold = w.lockFacade();
        return w.m_mostViewedRecords;
    }
    // The facade's own lock, for tests that look from another thread at whether it is held.
    static std::recursive_mutex& lock(const Wrapper& w) { return w.m_lock; }
    // Whether another thread could take the facade's lock right now.
    static bool isLockFree(const Wrapper& w)
    {
        std::recursive_mutex& facadeLock = w.m_lock;
        return std::async(std::launch::async, [&facadeLock] {
            if (!facadeLock.try_lock())
                return false;
            facadeLock.unlock();
            return true;
        }).get();
    }
    // The file object; use it only while no other thread uses the facade.
    static CTessarinDatabase* database(const Wrapper& w) { return w.m_database.get(); }

    // Adds the record through addNewItem, which saves it: its item index, or -1 when it was not stored or saved.
    static qsizetype addRecord(Wrapper& w, const QVariantMap& record)
    {
        const auto hold = w.lockFacade();
        if (w.addNewItem(record) != FacadeResult::Success)
            return -1;
        return w.m_items.size() - 1;
    }

    // The item writers and readers behind the public operations, which work on stored items of the open file.
    static DBRecord* createNewDBRecord(Wrapper& w, QVariantMap& record, DBRecord* oldRecord)
    {
        const auto hold = w.lockFacade();
        return w.createNewDBRecord(record, oldRecord);
    }
    static DBRecord* createNewRecord(Wrapper& w, QVariantMap& record)
    {
        const auto hold = w.lockFacade();
        return w.createNewRecord(record);
    }
    static DBRecord* replaceRecord(Wrapper& w, DBRecord* oldRecord, QVariantMap& record)
    {
        const auto hold = w.lockFacade();
        return w.replaceRecord(oldRecord, record);
    }
    static DBRecord* createNewCategory(Wrapper& w, const QString& name, const QString& uid)
    {
        const auto hold = w.lockFacade();
        return w.createNewCategory(name, uid);
    }
    static DBRecord* createNewTypeFromDict(Wrapper& w, const QVariantMap& type, bool keepUID)
    {
        const auto hold = w.lockFacade();
        return w.createNewTypeFromDict(type, keepUID);
    }
    static void deleteRecordFromDB(Wrapper& w, DBRecord* item)
    {
        const auto hold = w.lockFacade();
        w.deleteRecordFromDB(item);
    }
    static void createDictFromTypeRecord(Wrapper& w, DBRecord* item, QVariantMap& dictionary)
    {
        const auto hold = w.lockFacade();
        w.createDictFromTypeRecord(item, dictionary);
    }
    static QVariantMap readRecord(Wrapper& w, DBRecord* item)
    {
        const auto hold = w.lockFacade();
        return w.readRecord(item);
    }
    // Reads the stored record with the context, as the record list is read.
    static QVariantMap readRecord(Wrapper& w, DBRecord* item, ReadContext& context)
    {
        const auto hold = w.lockFacade();
        return w.readRecord(item, context);
    }
    static DBRecord* storedRecordAtIndex(const Wrapper& w, qsizetype index)
    {
        const auto hold = w.lockFacade();
        return w.storedRecordAtIndex(index);
    }
    static DBRecord* recordWithUDID(const Wrapper& w, std::uint32_t recordID)
    {
        const auto hold = w.lockFacade();
        return w.recordWithUDID(recordID);
    }
};
