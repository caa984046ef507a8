#pragma once

#include <QString>

// Keys of the application-wide settings in the preference store that the settings panes write and the rest of the
// application reads. The texts are those of stored preference files, so they stay as they are.
namespace SettingsKeys {

// Clipboard clearing: on (non-zero); clear a while after copying (1), that while in whole minutes; clear when the
// application quits (1).
inline const QString kClearClipBoard = QStringLiteral("ClearClipBoard");
inline const QString kClearClipBoardAfterTime = QStringLiteral("ClearClipBoardAfterTime");
inline const QString kClearClipBoardTime = QStringLiteral("ClearClipBoardTime");
inline const QString kClearClipBoardAtExit = QStringLiteral("ClearClipBoardAtExit");

} // namespace SettingsKeys
