#pragma once

// What the facade's tests look at and do beyond its public operations: its lists as they are, its file object, and
// the least a record change needs (a later part of the facade adds, replaces and removes records for real).

#include "facade/RecordReadContext.h"
#include "facade/TessarinDataBaseWrapper.h"
#include "portable/CTessarinDatabase.h"
#include "portable/ItemUID.h"

#include <QVariantList>
#include <QVariantMap>

#include <cstdint>
#include <mutex>
#include <vector>

struct TessarinDataBaseWrapperTestAccess {
    using Wrapper = TessarinDataBaseWrapper;
    using ReadContext = Wrapper::RecordReadContext;

    static QVariantList categories(const Wrapper& w)
    {
        const auto hold = w.lockFacade();
        return w.mcategories;
    }
    static QVariantList types(const Wrapper& w)
    {
        const auto hold = w.lockFacade();
        return w.mtypes;
    }
    static QVariantList items(const Wrapper& w)
    {
        const auto hold = w.lockFacade();
        return w.mitems;
    }
    static std::vector<std::uint16_t> positions(const Wrapper& w)
    {
        const auto hold = w.lockFacade();
        return w.mrecordIndexes.positions();
    }
    static QVariantList mostViewed(const Wrapper& w)
    {
        const auto hold = w.lockFacade();
        return w.mMostViewedRecords;
    }
    // The facade's own lock, for tests that look from another thread at whether it is held.
    static std::recursive_mutex& lock(const Wrapper& w) { return w.m_lock; }
    // The file object; use it only while no other thread uses the facade.
    static CTessarinDatabase* database(const Wrapper& w) { return w.mdataBase.get(); }

    // Stores the record as a new item and appends it to the record list: its item index, or -1.
    static qsizetype addRecord(Wrapper& w, QVariantMap record)
    {
        const auto hold = w.lockFacade();
        DBRecord* item = w.createNewDBRecord(record, nullptr);
        if (!item)
            return -1;
        Wrapper::RecordReadContext context(w.mcategories, w.mtypes, QString());
        const std::uint16_t position = w.mdataBase->GetRecordIndex(item);
        w.appendRecordEntry(item, position, context);
        return w.mitems.size() - 1;
    }
    // Replaces the stored record of the item index and its entry; false when nothing was stored.
    static bool replaceRecord(Wrapper& w, qsizetype index, QVariantMap record)
    {
        const auto hold = w.lockFacade();
        DBRecord* item = w.createNewDBRecord(record, w.storedRecordAtIndex(index));
        if (!item)
            return false;
        w.mitems[index] = w.readRecord(item);
        return true;
    }
    // Marks the stored record deleted and takes it out of the record list.
    static bool removeRecord(Wrapper& w, qsizetype index)
    {
        const auto hold = w.lockFacade();
        DBRecord* item = w.storedRecordAtIndex(index);
        if (!item || !w.mdataBase->DeleteRecord(item))
            return false;
        w.removeRecordEntry(index);
        return true;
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
};
