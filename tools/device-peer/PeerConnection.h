#pragma once

#include <QString>
#include <QtGlobal>

#include <memory>

class SyncChannel;

namespace devicepeer {

// A connection to the application's listener at the address (IPv4 or IPv6 text) and port, on the project's sync
// channel; none, with the reason for the person in `failure`.
std::unique_ptr<SyncChannel> connectToApplication(const QString& host, quint16 port, QString& failure);

} // namespace devicepeer
