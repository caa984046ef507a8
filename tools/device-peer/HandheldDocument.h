#pragma once

#include <QByteArray>
#include <QString>
#include <QVariantMap>

#include <optional>

// The handheld sync file as a handheld edition makes and reads it: the device's records in the file's layout, its
// values enciphered under the sync password. The document the device sends opens with DBInfo (the check value under
// the password, the device's user and the desktop user the device belongs to); the one the application sends back
// has no DBInfo and is read under the same password. Contents are sync content dictionaries ("Categories", "Types",
// "Records"), as the mobile database answers and takes them.
namespace devicepeer::handheld {

struct DeviceInfo {
    QString password; // the sync password; empty: a device without one, its values plain
    QString userName; // the device's user
    QString userID;
    QString desktopUser; // the application's user the device belongs to
};

// The document the device sends; empty, with the reason in `error`, when a value cannot be written.
QByteArray documentToSend(const QVariantMap& content, const DeviceInfo& info, QString& error);
// The content of the document the application sent back; none, with the reason in `error`, when it cannot be read.
std::optional<QVariantMap> contentReceived(const QByteArray& document, const QString& password, QString& error);

} // namespace devicepeer::handheld
