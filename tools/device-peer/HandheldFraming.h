#pragma once

#include <QByteArray>
#include <QList>
#include <QtGlobal>

// The handheld editions' side (BlackBerry, Windows Phone) of a handheld sync: the desktop's texts, sizes in
// 10-byte and names in 260-byte zero-filled fields, file bodies in pieces of 4,096 bytes, and the device's steps of
// the opening, of a file each way and of the attachment exchange. The steps run over a DeviceWire: the tests' scripted
// handheld records them as a script, and a live connection runs them against the application.
namespace devicepeer::handheld {

inline constexpr char kDesktopVersion[] = "Tessarinv6.2db9";
inline constexpr char kSendDatabase[] = "sendDatabase";
inline constexpr char kOK[] = "OK";
inline constexpr qsizetype kPieceBytes = 4096;
inline constexpr qsizetype kSizeFieldBytes = 10;
inline constexpr qsizetype kNameFieldBytes = 260;

enum class Device { BlackBerry, WindowsPhone };

// A text in a zero-filled field of the given width.
QByteArray field(const QByteArray& text, qsizetype bytes);
QByteArray sizeField(qint64 size);
QByteArray nameField(const QByteArray& name);
// The text of a zero-filled field, up to its first zero byte.
QByteArray fieldText(const QByteArray& field);

// The device's end of the lock-step exchange. Every text the desktop sends has a size the device knows in advance.
class DeviceWire {
public:
    virtual ~DeviceWire() = default;
    virtual void send(const QByteArray& text) = 0;
    // The desktop's next `bytes` bytes. `expected` is what the device waits for there: a script records it and
    // answers it; a live connection reads the bytes and answers them.
    virtual QByteArray receive(qsizetype bytes, const QByteArray& expected) = 0;
    // The desktop sent something the device did not expect: a live connection stops there.
    virtual void unexpected(const QByteArray& wanted, const QByteArray& got) = 0;
};

// The device sends a file: its size text (the body's length when empty), the desktop's "OK", then, for a size
// above 0, the body in pieces and the desktop's "OK".
void sendFile(DeviceWire& wire, const QByteArray& body, const QByteArray& sizeText = {});
// The device receives a file by its kind's framing: the size field, answered with `sizeAnswer`; after an "ok" of
// any case the body in pieces (Windows Phone acknowledging each), then the final answer. An empty file gets two
// answers. `expectedBody` is what a script waits for; the body received is answered.
QByteArray receiveFile(
    DeviceWire& wire, Device kind, const QByteArray& expectedBody = {}, const QByteArray& sizeAnswer = "ok");
// The rest of a file of `size` bytes (above 0) whose size field has been read and answered "ok".
QByteArray receiveBody(DeviceWire& wire, Device kind, qint64 size, const QByteArray& expectedBody = {});

// The opening: the version text answered with `versionAnswer`, "sendDatabase", and the device's database.
void opening(DeviceWire& wire, const QByteArray& deviceDatabase, const QByteArray& versionAnswer = kOK);

struct Attachment {
    QByteArray name; // as the desktop names it ("ff.tfa")
    QByteArray body;
};
// The attachment exchange: the count and the files the desktop sends, then the count and the names of the files
// it asks for, each answered with the body. `toDevice` and `fromDevice` are what a script waits for and sends; on a
// live wire the desktop's names decide, each asked-for body taken from `fromDevice` by name (empty when missing).
// Answers the files received.
QList<Attachment> attachments(
    DeviceWire& wire, Device kind, const QList<Attachment>& toDevice, const QList<Attachment>& fromDevice);
// The same after the first count (`toDeviceCount`) has been read and answered.
QList<Attachment> attachmentsAfterCount(DeviceWire& wire, Device kind, qint64 toDeviceCount,
    const QList<Attachment>& toDevice, const QList<Attachment>& fromDevice);
// A size or count field as a number; anything else counts as 0.
qint64 fieldNumber(const QByteArray& field);

} // namespace devicepeer::handheld
