#pragma once

#include <QString>

// The device identifier that the cloud service knows this machine by. It is derived from the machine id with a
// keyed hash that is specific to this application, so the raw machine id never leaves the machine and other
// programs cannot link the two.
namespace DeviceIdentity {

inline constexpr char kMachineIdPath[] = "/etc/machine-id";

// 32 upper-case hexadecimal digits, the same on every call on one machine; empty when the machine id cannot be
// read or is not a machine id.
QString serialNumber(const QString& machineIdPath = QString::fromLatin1(kMachineIdPath));

} // namespace DeviceIdentity
