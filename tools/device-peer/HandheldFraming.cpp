#include "device-peer/HandheldFraming.h"

#include <algorithm>

namespace devicepeer::handheld {

namespace {

void handheldExpect(DeviceWire& wire, const QByteArray& wanted)
{
    if (const QByteArray got = wire.receive(wanted.size(), wanted); got != wanted)
        wire.unexpected(wanted, got);
}

} // namespace

QByteArray field(const QByteArray& text, qsizetype bytes)
{
    return text + QByteArray(bytes - text.size(), '\0');
}

QByteArray sizeField(qint64 size)
{
    return field(QByteArray::number(size), kSizeFieldBytes);
}

QByteArray nameField(const QByteArray& name)
{
    return field(name, kNameFieldBytes);
}

QByteArray fieldText(const QByteArray& field)
{
    const qsizetype end = field.indexOf('\0');
    return end < 0 ? field : field.left(end);
}

qint64 fieldNumber(const QByteArray& field)
{
    return std::max<qint64>(fieldText(field).toLongLong(), 0);
}

void sendFile(DeviceWire& wire, const QByteArray& body, const QByteArray& sizeText)
{
    wire.send(sizeText.isEmpty() ? QByteArray::number(body.size()) : sizeText);
    handheldExpect(wire, kOK);
    if (body.isEmpty())
        return;
    for (qsizetype at = 0; at < body.size(); at += kPieceBytes)
        wire.send(body.mid(at, kPieceBytes));
    handheldExpect(wire, kOK);
}

QByteArray receiveFile(DeviceWire& wire, Device kind, const QByteArray& expectedBody, const QByteArray& sizeAnswer)
{
    const qint64 size = fieldNumber(wire.receive(kSizeFieldBytes, sizeField(expectedBody.size())));
    if (size == 0) {
        wire.send("ok");
        wire.send("ok");
        return {};
    }
    wire.send(sizeAnswer);
    if (sizeAnswer.toLower() != "ok")
        return {};
    return receiveBody(wire, kind, size, expectedBody);
}

QByteArray receiveBody(DeviceWire& wire, Device kind, qint64 size, const QByteArray& expectedBody)
{
    QByteArray body;
    for (qint64 at = 0; at < size; at += kPieceBytes) {
        const qsizetype bytes = qsizetype(std::min<qint64>(kPieceBytes, size - at));
        body += wire.receive(bytes, expectedBody.mid(at, bytes));
        if (kind == Device::WindowsPhone)
            wire.send("ok");
    }
    wire.send("ok");
    return body;
}

void opening(DeviceWire& wire, const QByteArray& deviceDatabase, const QByteArray& versionAnswer)
{
    handheldExpect(wire, kDesktopVersion);
    wire.send(versionAnswer);
    handheldExpect(wire, kSendDatabase);
    sendFile(wire, deviceDatabase);
}

QList<Attachment> attachments(
    DeviceWire& wire, Device kind, const QList<Attachment>& toDevice, const QList<Attachment>& fromDevice)
{
    const qint64 toDeviceCount = fieldNumber(wire.receive(kSizeFieldBytes, sizeField(toDevice.size())));
    wire.send("ok");
    return attachmentsAfterCount(wire, kind, toDeviceCount, toDevice, fromDevice);
}

QList<Attachment> attachmentsAfterCount(DeviceWire& wire, Device kind, qint64 toDeviceCount,
    const QList<Attachment>& toDevice, const QList<Attachment>& fromDevice)
{
    QList<Attachment> received;
    for (qint64 index = 0; index < toDeviceCount; ++index) {
        const Attachment expected = index < toDevice.size() ? toDevice.at(index) : Attachment{};
        const QByteArray name = fieldText(wire.receive(kNameFieldBytes, nameField(expected.name)));
        wire.send("ok");
        received.append({name, receiveFile(wire, kind, expected.body)});
    }
    const qint64 fromDeviceCount = fieldNumber(wire.receive(kSizeFieldBytes, sizeField(fromDevice.size())));
    wire.send("ok");
    for (qint64 index = 0; index < fromDeviceCount; ++index) {
        const QByteArray expectedName = index < fromDevice.size() ? fromDevice.at(index).name : QByteArray();
        const QByteArray name = fieldText(wire.receive(kNameFieldBytes, nameField(expectedName)));
        wire.send("ok");
        handheldExpect(wire, kOK);
        const auto asked = std::find_if(
            fromDevice.begin(), fromDevice.end(), [&name](const Attachment& file) { return file.name == name; });
        sendFile(wire, asked == fromDevice.end() ? QByteArray() : asked->body);
    }
    return received;
}

} // namespace devicepeer::handheld
