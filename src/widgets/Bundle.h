#pragma once

#include <QImage>
#include <QString>
#include <QVariant>

// The application's resources by name, as the windows ask for them: images and property lists compiled into the
// program through the Qt resource system, found wherever they sit below ":/".
namespace Bundle {

// The resource path of the file "<name>.<type>" (or "<name>" when the type is empty); empty when there is none.
QString pathForResource(const QString& name, const QString& type);
// The image of that name (PNG, TIFF, JPEG, GIF, BMP, PPM or ICO resources, or the name with its extension); a null
// image when there is none.
QImage imageNamed(const QString& name);
// The property list "<name>.plist", read with the usual limits; an invalid value when missing or malformed.
QVariant propertyListNamed(const QString& name);

} // namespace Bundle
