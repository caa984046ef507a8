#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

// A stand-in for the handheld editions' side of a Wi-Fi sync session: a thread on 127.0.0.1 that connects to a
// listener of the test and runs a script strictly lock-step. Loopback joins texts sent back to back, and the
// protocol has places where the peer speaks twice in a row ("SyncSuccess", then "SendDesktopCustomIcons"), so a
// text that follows another is sent only once the desktop's socket has taken the one before out of the kernel
// (the test hands the peer the desktop's descriptor; the desktop's socket then holds exactly that text). The script is
// built of four steps: expect (read exactly these bytes), send, stall (say nothing until the desktop closes) and drop
// (close); file lists are spelt out into those steps by the builders below, per peer kind. Everything the peer received
// is kept, so a test compares the exact bytes against what the script expected.
namespace wifipeer {

enum class Kind { IPhone, Android };

struct PeerFile {
    QByteArray name; // as sent (any bytes)
    QByteArray body;
    QByteArray sizeText; // empty: the body's length in decimal
};

class Script {
public:
    Script& expect(const QByteArray& text);
    Script& send(const QByteArray& text);
    // Sends the text and expects the desktop's "OK".
    Script& sendAcknowledged(const QByteArray& text);
    Script& stall();
    Script& drop();

    // The peer sends a file list into a command loop: each file "FileSend", name, size and body with the
    // acknowledgements of its kind, then "EndOfFiles".
    Script& sendFiles(Kind kind, const QList<PeerFile>& files);
    // One file of such a list, without the "EndOfFiles".
    Script& sendFile(Kind kind, const PeerFile& file);
    // The peer receives a file list from the desktop: the files it must get, in order, then "EndOfFiles",
    // answered with `endAnswer`.
    Script& receiveFiles(Kind kind, const QList<PeerFile>& files, const QByteArray& endAnswer = "OK");
    // One file of such a list, without the "EndOfFiles".
    Script& receiveFile(Kind kind, const PeerFile& file);
    // One file of such a list whose name is known and whose size and body are not (a merged database); the body
    // is kept (ScriptedWifiPeer::receivedFiles).
    Script& receiveAnyFile(Kind kind, const QByteArray& name);
    // The same in the handheld framing: a 10-byte size field answered "ok", the body in 4,096-byte pieces (each
    // answered "ok" by a Windows Phone), then "ok".
    Script& receiveAnyHandheldFile(bool windowsPhone);

    // Every byte the script expects from the desktop, in order.
    QByteArray expectedBytes() const;

    struct Step {
        enum class Op { Expect, Send, Stall, Drop, ReceiveAny, ReceiveAnyHandheld } op;
        QByteArray text;
        Kind kind = Kind::IPhone; // ReceiveAny
    };
    const QList<Step>& steps() const { return m_steps; }

private:
    QList<Step> m_steps;
};

// Listens on 127.0.0.1 at a port the system chooses; accepts one connection at a time for the session.
class LoopbackListener {
public:
    LoopbackListener();
    ~LoopbackListener();
    LoopbackListener(const LoopbackListener&) = delete;
    LoopbackListener& operator=(const LoopbackListener&) = delete;

    quint16 port() const { return m_port; }
    // The accepted connection's descriptor, handed to the session that will own it; -1 after the time limit.
    int accept(std::chrono::milliseconds limit = std::chrono::seconds(5));

private:
    int m_descriptor = -1;
    quint16 m_port = 0;
};

// The application's end of a connection that one of its own listeners (in this process) accepted on the port:
// the descriptor whose local port it is and that has a peer. -1 when none shows within the limit.
int acceptedDescriptorFor(quint16 listenerPort, std::chrono::milliseconds limit = std::chrono::seconds(5));

class ScriptedWifiPeer {
public:
    // Connects to the port and runs the script on a thread of its own. A receive waits at most `readLimit`.
    ScriptedWifiPeer(quint16 port, Script script, std::chrono::milliseconds readLimit = std::chrono::seconds(5));
    ~ScriptedWifiPeer();
    ScriptedWifiPeer(const ScriptedWifiPeer&) = delete;
    ScriptedWifiPeer& operator=(const ScriptedWifiPeer&) = delete;

    // How many steps of the script are done so far (a stall or drop never counts); any thread.
    int stepsDone() const { return m_stepsDone.load(); }

    // The desktop's end of the connection, watched (never read) before a text that follows another.
    void watchDesktopSide(int descriptor) { m_desktopDescriptor = descriptor; }

    // Waits for the script's end; after its last step the peer reads on until the desktop closes, so bytes sent
    // past the script show too.
    void finish();

    // After finish(): every byte received, the texts sent (one per send), and what went wrong (empty: the
    // desktop sent exactly what each expect step wanted, in order).
    QByteArray received() const;
    QList<QByteArray> sentTexts() const;
    QStringList failures() const;
    // The bodies of the receiveAnyFile steps, in order.
    QList<QByteArray> receivedFiles() const;

private:
    void run();
    bool readExactly(qsizetype bytes, QByteArray& text);
    bool sendText(const QByteArray& text);
    bool receiveAnyFile(const Script::Step& step, QByteArray& body);
    bool receiveAnyHandheldFile(const Script::Step& step, QByteArray& body);
    // Reads a body of the size in pieces, answering each with the text (none when empty).
    bool readPieces(qsizetype size, const QByteArray& pieceAnswer, QByteArray& body);
    void readUntilClosed();
    void waitUntilDesktopTookIn();

    const Script m_script;
    const std::chrono::milliseconds m_readLimit;
    int m_descriptor = -1;
    std::atomic<int> m_desktopDescriptor{-1};
    std::atomic<int> m_stepsDone{0};
    mutable std::mutex m_mutex;
    QByteArray m_received;
    QList<QByteArray> m_sent;
    QStringList m_failures;
    QList<QByteArray> m_files;
    std::thread m_thread;
};

} // namespace wifipeer
