#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <chrono>
#include <memory>

class SyncChannel;

// The device's side of a Wi-Fi sync session with the application, as the iPhone and Android editions play it: the
// version exchange, the device's database sent, then whichever of the three modes the application asks for, with
// the file lists both ways, the custom icons and the password hint. The application leads; the peer answers each
// text and fails with a plain message where the application says something it does not expect.
namespace devicepeer {

enum class WifiKind { IPhone, Android };

// Which way the application's chosen sync mode moved the records.
enum class SyncDirection { Unknown, DesktopOverridesDevice, DeviceOverridesDesktop, TwoWay };

struct WifiPeerOutcome {
    bool synced = false;
    SyncDirection direction = SyncDirection::Unknown;
    // What happened, for the person.
    QString message;
    // The merged database the application sent back (empty when none came: the device's records replaced the
    // desktop's, and the device keeps its own).
    QString mergedDatabase;
    // Every other file received (attachments, custom icons).
    QStringList receivedFiles;
};

class WifiPeerSession {
public:
    // The version a peer announces: it exchanges attachments and custom icons and keeps deletion time stamps.
    static constexpr char kPeerVersion[] = "8.3.2";

    WifiPeerSession(WifiKind kind, std::chrono::milliseconds stepTimeout);
    ~WifiPeerSession();
    WifiPeerSession(const WifiPeerSession&) = delete;
    WifiPeerSession& operator=(const WifiPeerSession&) = delete;

    // Connects to the application's listener at the address (IPv4 or IPv6 text) and port and runs the session:
    // `database` is the file sent, `attachments` the files sent as new or changed attachments, and what comes
    // back goes into `receiveFolder`.
    WifiPeerOutcome run(const QString& host, quint16 port, const QString& database, const QStringList& attachments,
        const QString& receiveFolder);

private:
    struct Stopped {
        QString message;
    };

    void connectTo(const QString& host, quint16 port);
    void send(const QByteArray& text);
    // The next text (what is left of the last receive first).
    QByteArray receive();
    QByteArray receiveMore();
    void expect(const QByteArray& wanted);
    // Exactly so many bytes of a file body.
    QByteArray receiveBytes(qsizetype bytes);
    // After a text that may be the application's refusal: the refusal's texts answered and the session stopped.
    void stopOnRefusal(const QByteArray& text, bool twoTexts);
    void sendFileList(const QStringList& paths);
    void sendFile(const QString& path);
    // Receives a file list; the first file of a database list is the merged database.
    void receiveFileList(bool database);
    void receiveFile(bool database);
    // Asks for the merged database and receives it (and the iPhone edition's attachments).
    void receiveDesktopDatabase();
    void answerIconRequest();
    void endConnection();

    void runModes();
    void desktopOverrides();
    void deviceOverrides();
    void merge();

    const WifiKind m_kind;
    const std::chrono::milliseconds m_stepTimeout;
    std::unique_ptr<SyncChannel> m_channel;
    // What arrived past the text taken last.
    QByteArray m_pending;
    QStringList m_attachments;
    QString m_receiveFolder;
    WifiPeerOutcome m_outcome;
};

} // namespace devicepeer
