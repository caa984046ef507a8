#pragma once

#include <QByteArray>
#include <QString>

// Overwriting secrets held in Qt's shared texts once they are no longer needed.
namespace SecretWipe {

// Overwrites what the text holds, then empties it. Only storage no one else shares is overwritten: wiping shared
// storage would reach its other holders, and detaching first would only wipe a new copy.
void wipe(QString& text);
void wipe(QByteArray& bytes);

} // namespace SecretWipe
