#pragma once

#include <QByteArray>
#include <QString>

#include <limits>

// The texts of the Wi-Fi sync protocol and the rules that read what a peer sends: bare ASCII commands without
// terminator or length, each one send.
namespace WifiSyncTexts {

inline constexpr char kReceiveDesktopVersion[] = "ReceiveDesktopVersion";
inline constexpr char kDesktopVersion[] = "Tessarinv8.3.2db9";
inline constexpr char kSendiPhoneDatabase[] = "SendiPhoneDatabase";
inline constexpr char kOK[] = "OK";
inline constexpr char kSyncModeDesktopOverides[] = "SyncModeDesktopOverides";
inline constexpr char kSyncModeIphoneOverides[] = "SyncModeIphoneOverides";
inline constexpr char kSyncModeSynchronization[] = "SyncModeSynchronization";
inline constexpr char kSendNewAndModifiedAttachments[] = "SendNewAndModifiedAttachments";
inline constexpr char kSyncFinalize[] = "SyncFinalize";
inline constexpr char kSyncFailed[] = "SyncFailed";
inline constexpr char kFileSend[] = "FileSend";
inline constexpr char kEndOfFiles[] = "EndOfFiles";
inline constexpr char kSendiPhoneCustomIcons[] = "SendiPhoneCustomIcons";
inline constexpr char kStartPasswordHintSync[] = "StartPasswordHintSync";
inline constexpr char kSendPasswordHint[] = "SendPasswordHint";
inline constexpr char kEndConnection[] = "EndConnection";
// From the peer.
inline constexpr char kDesktopVersionIsOlder[] = "DesktopVersionIsOlder";
inline constexpr char kSyncHasToStop[] = "SyncHasToStop";
inline constexpr char kSendDesktopDatabase[] = "SendDesktopDatabase";
inline constexpr char kSyncSuccess[] = "SyncSuccess";
inline constexpr char kSendDesktopCustomIcons[] = "SendDesktopCustomIcons";

// File bodies travel in chunks of this size, the last one holding the remainder.
inline constexpr qsizetype kChunkBytes = 4096;
// The longest name a received file may have on disk, in bytes.
inline constexpr qsizetype kMaxFileNameBytes = 255;

// The integer of a version text: every "." removed, then the leading decimal digits ("8.3.2" 832, "9.0" 90); 0
// without digits; a value too large for an int is the largest int.
int versionStringToInt(const QString& text);

// What a peer of the version (versionStringToInt) can exchange.
struct PeerCapabilities {
    bool isNewRemoteVersion = false;
    bool isCustomIconSynced = false;
    bool isAttachments = false;
};
PeerCapabilities capabilitiesOfVersion(int version);

// The size text of a received file: its leading decimal digits (0 without any); a value past the largest qint64
// is the largest qint64, so it is over every limit.
qint64 sizeOfText(const QByteArray& text);

// The decimal text of a size as sent before a file body (no sign, no terminator).
QByteArray itoa(qint64 size);

// The name under which a received file is written in its folder: the last path component of the name text (read
// as ISO Latin-1). Empty (the file is skipped, its body still read) for "", ".", "..", a name holding NUL, one
// longer than kMaxFileNameBytes in UTF-8, or one SafePath refuses.
QString receivedFileName(const QByteArray& nameText);

// The eight-digit text sent after "SyncFailed" for a merge result code: 7 "00000005", 8 "00000007",
// 9 "00000001", any other "00000000".
QByteArray failureCodeText(int resultCode);

// Hint texts that a handheld sends when it has none: empty, or a carriage return, six spaces and a carriage return.
bool isEmptyHint(const QByteArray& text);

} // namespace WifiSyncTexts
