#pragma once

#include <QImage>
#include <QString>

#include <optional>

// The process's table of icon images by name ("Icon%d"). Built-in icons come from the resources
// (":/icons/<name>.png") the first time they are asked for; custom icons are entered when first loaded from their
// files and dropped when a new file is written for their number. Locked: the cloud client installs icons from its
// own threads while the windows look them up.
namespace IconRegistry {

// "Icon<number>".
QString iconName(int number);

// The image entered under the name, else the built-in resource of that name (entered from then on); none when
// there is neither.
std::optional<QImage> image(const QString& name);
// The image entered under the name, without looking at the resources.
std::optional<QImage> entered(const QString& name);
// Enters the image under the name, in place of any image that held it.
void enter(const QString& name, const QImage& image);
// Drops the entry, so the next look-up loads the image again.
void drop(const QString& name);

} // namespace IconRegistry
