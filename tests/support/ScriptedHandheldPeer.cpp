#include "support/ScriptedHandheldPeer.h"

namespace handheldpeer {

namespace {

// The device's steps written down: what it waits for becomes an expect step and is taken as received.
class ScriptWire : public devicepeer::handheld::DeviceWire {
public:
    explicit ScriptWire(Script& script)
        : m_script(script)
    {
    }
    void send(const QByteArray& text) override { m_script.send(text); }
    QByteArray receive(qsizetype, const QByteArray& expected) override
    {
        m_script.expect(expected);
        return expected;
    }
    void unexpected(const QByteArray&, const QByteArray&) override { }

private:
    Script& m_script;
};

} // namespace

Script& sendFile(Script& script, const QByteArray& body, const QByteArray& sizeText)
{
    ScriptWire wire(script);
    devicepeer::handheld::sendFile(wire, body, sizeText);
    return script;
}

Script& receiveFile(Script& script, Device kind, const QByteArray& body, const QByteArray& sizeAnswer)
{
    ScriptWire wire(script);
    devicepeer::handheld::receiveFile(wire, kind, body, sizeAnswer);
    return script;
}

Script& opening(Script& script, const QByteArray& deviceDatabase, const QByteArray& versionAnswer)
{
    ScriptWire wire(script);
    devicepeer::handheld::opening(wire, deviceDatabase, versionAnswer);
    return script;
}

Script& attachments(Script& script, Device kind, const QList<Attachment>& toDevice, const QList<Attachment>& fromDevice)
{
    ScriptWire wire(script);
    devicepeer::handheld::attachments(wire, kind, toDevice, fromDevice);
    return script;
}

} // namespace handheldpeer
