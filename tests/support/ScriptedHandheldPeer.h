#pragma once

#include "support/ScriptedWifiPeer.h"

#include <QByteArray>
#include <QList>

// The handheld editions' side (BlackBerry, Windows Phone) of a handheld sync for the sync tests: the steps of their
// framings spelt out into a lock-step script that a ScriptedWifiPeer runs over a loopback connection. The framing
// puts sizes in 10-byte and names in 260-byte zero-filled fields, and every answer the desktop reads is whole, so
// the desktop's receives never take in more than one text.
namespace handheldpeer {

using wifipeer::Script;
using ScriptedHandheldPeer = wifipeer::ScriptedWifiPeer;

enum class Device { BlackBerry, WindowsPhone };

inline constexpr char kDesktopVersion[] = "Tessarinv6.2db9";

// A text in a zero-filled field of the given width.
QByteArray field(const QByteArray& text, qsizetype bytes);
QByteArray sizeField(qint64 size);
QByteArray nameField(const QByteArray& name);

// The device sends a file: its size text (the body's length when empty), the desktop's "OK", then, for a size
// above 0, the body in pieces of 4,096 bytes and the desktop's "OK".
Script& sendFile(Script& script, const QByteArray& body, const QByteArray& sizeText = {});
// The device receives a file by its kind's framing: the size field, answered with `sizeAnswer`; after an "ok"
// of any case the body in pieces (Windows Phone acknowledging each), then the final answer. An empty file gets
// two answers.
Script& receiveFile(Script& script, Device kind, const QByteArray& body, const QByteArray& sizeAnswer = "ok");

// The opening: the version text answered with `versionAnswer`, "sendDatabase", and the device's database.
Script& opening(Script& script, const QByteArray& deviceDatabase, const QByteArray& versionAnswer = "OK");

struct Attachment {
    QByteArray name; // as the desktop names it ("ff.tfa")
    QByteArray body;
};
// The attachment exchange: the count and the files the desktop sends, then the count and the names of the files
// it asks for, each answered with the body.
Script& attachments(
    Script& script, Device kind, const QList<Attachment>& toDevice, const QList<Attachment>& fromDevice);

} // namespace handheldpeer
