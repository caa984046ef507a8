#pragma once

#include <QFont>

#include <functional>

class QFontDialog;
class QObject;

// The one font panel of the application: a non-modal font chooser offering family, style and size only (no colour
// or effects), made on first use. Its one target hears every font the person picks.
namespace SharedFontPanel {

// Makes the panel when there is none.
QFontDialog& panel();
// Whether the panel was made (hiding must not make it).
bool exists();
// Shows the panel in front, showing the font, and hands each picked font to the target until another takes over;
// the context ends the target with its life.
void show(const QFont& font, const QObject* context, std::function<void(const QFont&)> target);
// Orders the panel out (nothing when it was never made).
void hide();
bool isVisible();

} // namespace SharedFontPanel
