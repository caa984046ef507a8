#pragma once

#include "model/SyncedObjectState.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <array>
#include <memory>
#include <optional>

// One record type as an object: UID, name, ten field labels, mask and icon.
class TSNType : public SyncedObjectState {
public:
    static constexpr int kFieldCount = 10;

    // UID, name, icon and mask null; labels "Field 1" .. "Field 10"; stamped now.
    TSNType();

    // A new type: new UID, empty name, icon 0, mask 0.
    static std::shared_ptr<TSNType> createType();
    // From a type dictionary: "UID" as given, name and labels trimmed, mask from the fields' "Mask", icon as given,
    // marked as from the server; without "timestamp" the time stamp of createType stays (and that is logged).
    static std::shared_ptr<TSNType> createTypeFromDefaultDictionary(const QVariantMap& dictionary);
    // The one shared Unfiled type (icon 24), made on first request with the mobile database's clock.
    static std::shared_ptr<TSNType> UnfiledType();
    // The one shared placeholder type: UID "000000000", empty name and labels.
    static std::shared_ptr<TSNType> dummyType();

    // Names, labels, icons, masks and time stamps equal; the UIDs are not compared. A null on either side (text or
    // number) never equals.
    bool isEqualToType(const TSNType& other) const;

    // The labels by position 1 .. 10; a position outside reads null and sets nothing.
    QString field(int position) const;
    void setField(int position, const QString& label);
    // The names of the label setters and getters by position, for callers that keep them as texts.
    static const QStringList& setFunctionsArray();
    static const QStringList& getFunctionsArray();

    const QString& mTypeUID() const { return m_uid; }
    void setMTypeUID(const QString& uid) { m_uid = uid; }
    const QString& mTypeName() const { return m_name; }
    void setMTypeName(const QString& name) { m_name = name; }
    std::optional<qint64> mTypeIconID() const { return m_iconID; }
    void setMTypeIconID(std::optional<qint64> icon) { m_iconID = icon; }
    std::optional<qint64> mTypeMask() const { return m_mask; }
    void setMTypeMask(std::optional<qint64> mask) { m_mask = mask; }

private:
    QString m_uid;
    QString m_name;
    std::optional<qint64> m_iconID;
    std::optional<qint64> m_mask;
    std::array<QString, kFieldCount> m_fields;
};
