#include "support/ScriptedHandheldPeer.h"

namespace handheldpeer {

namespace {

constexpr qsizetype kHandheldPeerPieceBytes = 4096;

} // namespace

QByteArray field(const QByteArray& text, qsizetype bytes)
{
    return text + QByteArray(bytes - text.size(), '\0');
}

QByteArray sizeField(qint64 size)
{
    return field(QByteArray::number(size), 10);
}

QByteArray nameField(const QByteArray& name)
{
    return field(name, 260);
}

Script& sendFile(Script& script, const QByteArray& body, const QByteArray& sizeText)
{
    script.send(sizeText.isEmpty() ? QByteArray::number(body.size()) : sizeText).expect("OK");
    if (body.isEmpty())
        return script;
    for (qsizetype at = 0; at < body.size(); at += kHandheldPeerPieceBytes)
        script.send(body.mid(at, kHandheldPeerPieceBytes));
    return script.expect("OK");
}

Script& receiveFile(Script& script, Device kind, const QByteArray& body, const QByteArray& sizeAnswer)
{
    script.expect(sizeField(body.size()));
    if (body.isEmpty())
        return script.send("ok").send("ok");
    script.send(sizeAnswer);
    if (sizeAnswer.toLower() != "ok")
        return script;
    for (qsizetype at = 0; at < body.size(); at += kHandheldPeerPieceBytes) {
        script.expect(body.mid(at, kHandheldPeerPieceBytes));
        if (kind == Device::WindowsPhone)
            script.send("ok");
    }
    return script.send("ok");
}

Script& opening(Script& script, const QByteArray& deviceDatabase, const QByteArray& versionAnswer)
{
    script.expect(kDesktopVersion).send(versionAnswer).expect("sendDatabase");
    return sendFile(script, deviceDatabase);
}

Script& attachments(Script& script, Device kind, const QList<Attachment>& toDevice, const QList<Attachment>& fromDevice)
{
    script.expect(sizeField(toDevice.size())).send("ok");
    for (const Attachment& file : toDevice) {
        script.expect(nameField(file.name)).send("ok");
        receiveFile(script, kind, file.body);
    }
    script.expect(sizeField(fromDevice.size())).send("ok");
    for (const Attachment& file : fromDevice) {
        script.expect(nameField(file.name)).send("ok").expect("OK");
        sendFile(script, file.body);
    }
    return script;
}

} // namespace handheldpeer
