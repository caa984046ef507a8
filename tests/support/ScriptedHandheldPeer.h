#pragma once

#include "device-peer/HandheldFraming.h"
#include "support/ScriptedWifiPeer.h"

#include <QByteArray>
#include <QList>

// The handheld editions' side (BlackBerry, Windows Phone) of a handheld sync for the sync tests: the device peer's
// handheld steps (device-peer/HandheldFraming.h) recorded into a lock-step script that a ScriptedWifiPeer runs over
// a loopback connection. Every answer the desktop reads is whole, so the desktop's receives never take in more than
// one text.
namespace handheldpeer {

using wifipeer::Script;
using ScriptedHandheldPeer = wifipeer::ScriptedWifiPeer;
using Device = devicepeer::handheld::Device;
using Attachment = devicepeer::handheld::Attachment;
using devicepeer::handheld::field;
using devicepeer::handheld::kDesktopVersion;
using devicepeer::handheld::nameField;
using devicepeer::handheld::sizeField;

// The device's steps (see HandheldFraming.h) appended to the script.
Script& sendFile(Script& script, const QByteArray& body, const QByteArray& sizeText = {});
Script& receiveFile(Script& script, Device kind, const QByteArray& body, const QByteArray& sizeAnswer = "ok");
Script& opening(Script& script, const QByteArray& deviceDatabase, const QByteArray& versionAnswer = "OK");
Script& attachments(
    Script& script, Device kind, const QList<Attachment>& toDevice, const QList<Attachment>& fromDevice);

} // namespace handheldpeer
