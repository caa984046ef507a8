#pragma once

#include "model/SyncedObjectState.h"

#include "model/TSNCategory.h"
#include "model/TSNType.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

// One record as an object, built from a record dictionary for the exporters, the merge engine and the mobile
// database. The type and category are shared with whoever else holds them.
class TSNRecord : public SyncedObjectState {
public:
    static constexpr int kValueCount = 10;

    // Empty texts, no UID, id, type or category; stamped now.
    TSNRecord();

    // A new record in Unfiled with a new UID and a record id from the seconds since 2001 that no other record made
    // by this process has.
    static std::shared_ptr<TSNRecord> createRecord();
    // From a record dictionary; the caller sets the type and category.
    static std::shared_ptr<TSNRecord> recordFromInfo(const QVariantMap& info);
    // The value a record has under a dictionary key, none when it has no such key.
    using ValueLookup = std::function<std::optional<QVariant>(const QString& key)>;
    // The same from a record's values read one key at a time, with no dictionary made.
    static std::shared_ptr<TSNRecord> recordFromValues(const ValueLookup& valueOf);
    // Whether the record these values make has an attachment, without making it.
    static bool valuesHaveAttachment(const ValueLookup& valueOf);
    // A new record with the record's values (" Copy" after value 1), notes, attachment, own labels, flags, counter
    // and favourite.
    static std::shared_ptr<TSNRecord> duplicateRecord(const TSNRecord& record);
    static bool isEqualRecord(const TSNRecord& first, const TSNRecord& second);
    // The one shared placeholder record: UID "000000000", empty texts.
    static std::shared_ptr<TSNRecord> dummyRecord();

    // YES gives the record its own type, a copy of its current type (once; again only after NO). NO keeps it.
    void setIsCustomised(bool customised);
    // The same, but YES copies into the record's own type when it has one already.
    void setIsCustomisedFromMAC(bool customised);
    void releaseCustomtype() { m_customType.reset(); }
    bool hasAttachment() const { return isAttachmentName(m_attachmentName); }
    // Forgets the attachment, deletes its file (none without a record id) and sets "attachment removed" (0x08).
    // The caller stores the record.
    void deleteAttachmentAndSave();
    // Forgets the attachment and sets "attachment removed" (0x08), touching no file: for a copy of a record whose
    // file belongs to another database.
    void forgetAttachment();

    // The values by position 1 .. 10; a position outside reads null and sets nothing.
    QString value(int position) const;
    void setValue(int position, const QString& value);
    static const QStringList& setFunctionsArray();
    static const QStringList& getFunctionsArray();

    const QString& mRecordUID() const { return m_uid; }
    void setMRecordUID(const QString& uid) { m_uid = uid; }
    std::optional<std::uint32_t> mDUID() const { return m_duid; }
    void setMDUID(std::optional<std::uint32_t> id) { m_duid = id; }
    std::optional<qint64> mPalmUID() const { return m_palmUID; }
    void setMPalmUID(std::optional<qint64> id) { m_palmUID = id; }
    const std::shared_ptr<TSNCategory>& mCategory() const { return m_category; }
    void setMCategory(std::shared_ptr<TSNCategory> category) { m_category = std::move(category); }
    const std::shared_ptr<TSNType>& mType() const { return m_type; }
    void setMType(std::shared_ptr<TSNType> type) { m_type = std::move(type); }
    const QString& mValue10ForDisaply() const { return m_value10ForDisplay; }
    void setMValue10ForDisaply(const QString& text) { m_value10ForDisplay = text; }
    const QString& mAttachmentName() const { return m_attachmentName; }
    void setMAttachmentName(const QString& name) { m_attachmentName = name; }
    const QString& mAttachmentPassKey() const { return m_attachmentPassKey; }
    void setMAttachmentPassKey(const QString& key) { m_attachmentPassKey = key; }
    const QString& mNotes() const { return m_notes; }
    void setMNotes(const QString& notes) { m_notes = notes; }
    bool misCustomized() const { return m_isCustomized; }
    const std::shared_ptr<TSNType>& mRecordCustomType() const { return m_customType; }
    void setMRecordCustomType(std::shared_ptr<TSNType> type) { m_customType = std::move(type); }
    std::optional<qint64> mFlags() const { return m_flags; }
    void setMFlags(std::optional<qint64> flags) { m_flags = flags; }
    std::optional<qint64> mViewCounter() const { return m_viewCounter; }
    void setMViewCounter(std::optional<qint64> counter) { m_viewCounter = counter; }
    int favorite() const { return m_favorite; }
    void setFavorite(int favorite) { m_favorite = favorite; }
    double creationTimeStamp() const { return m_creationTimeStamp; }
    void setCreationTimeStamp(double timeStamp) { m_creationTimeStamp = timeStamp; }
    bool mIsLocalOnly() const { return m_isLocalOnly; }
    void setMIsLocalOnly(bool localOnly) { m_isLocalOnly = localOnly; }

private:
    static bool isAttachmentName(const QString& name) { return name != QStringLiteral(""); }
    // The name an attachment dictionary gives the record's attachment.
    static QString attachmentNameIn(const QVariantMap& attachment);
    // Copies the current type's name, icon, mask, labels and time stamp into the type (null copies without one).
    void copyTypeInto(TSNType& custom) const;

    QString m_uid;
    std::optional<std::uint32_t> m_duid;
    std::optional<qint64> m_palmUID;
    std::shared_ptr<TSNCategory> m_category;
    std::shared_ptr<TSNType> m_type;
    std::array<QString, kValueCount> m_values;
    QString m_value10ForDisplay;
    QString m_attachmentName;
    QString m_attachmentPassKey;
    QString m_notes;
    bool m_isCustomized = false;
    std::shared_ptr<TSNType> m_customType;
    std::optional<qint64> m_flags;
    std::optional<qint64> m_viewCounter;
    int m_favorite = 0;
    double m_creationTimeStamp = 0;
    bool m_isLocalOnly = false;
};
