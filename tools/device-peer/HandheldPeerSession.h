#pragma once

#include "device-peer/HandheldFraming.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <chrono>

// The device's side of a handheld sync with the application, as the BlackBerry and Windows Phone editions play it
// (steps in HandheldFraming.h): the opening with the device's database, the application's result, the merged
// database where the application's mode sends one back, and the attachment exchange.
namespace devicepeer {

struct HandheldPeerOutcome {
    bool synced = false;
    // What happened, for the person.
    QString message;
    // The merged database the application sent back; empty when none came (the device's records replaced the
    // desktop's, and the device keeps its own).
    QByteArray mergedDatabase;
    QList<handheld::Attachment> receivedAttachments;
};

class HandheldPeerSession {
public:
    // `maxReceivedBytes` bounds what the session takes in from the application in all.
    HandheldPeerSession(handheld::Device kind, std::chrono::milliseconds stepTimeout, qint64 maxReceivedBytes);

    // Connects to the application's handheld listener at the address and port and runs the session: `database` is
    // the device's database sent, and `attachments` the files the application may ask for by name.
    HandheldPeerOutcome run(
        const QString& host, quint16 port, const QByteArray& database, const QList<handheld::Attachment>& attachments);

private:
    const handheld::Device m_kind;
    const std::chrono::milliseconds m_stepTimeout;
    const qint64 m_maxReceivedBytes;
};

// Writes the attachments the application sent into the folder, each under its own name: the paths written. One
// without a usable name (a path, "..", too long) or that cannot be written is not kept.
QStringList keepAttachments(const QString& folder, const QList<handheld::Attachment>& attachments);

} // namespace devicepeer
