#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

class QLocalServer;
class QLocalSocket;

// One running instance per user. A launch first tries to reach the running instance through a local socket
// (user-only, in a 0700 folder of the runtime folder) and hands it what it was asked to do: open files, or start a
// record from a text. When nobody answers it becomes the running instance itself, removing a socket left behind by
// one that ended without cleaning up.
//
// A message is one frame: a 4-byte big-endian length, then one byte of kind, then the text (UTF-8) or the absolute
// paths separated by NUL. The instance answers one acknowledgement byte once the request is delivered, then closes
// the connection. A frame over kMaxFrameBytes, with more than kMaxPaths paths, a path not starting with "/", text
// that is not UTF-8 or an unknown kind is dropped with its connection, unacknowledged.
class SingleInstance : public QObject {
    Q_OBJECT

public:
    struct Request {
        enum class Kind : char { OpenFiles = 'F', AddRecord = 'R' };
        Kind kind = Kind::OpenFiles;
        QStringList paths; // OpenFiles: absolute paths, in the order given
        QString text; // AddRecord

        bool isEmpty() const { return kind == Kind::OpenFiles ? paths.isEmpty() : false; }
        bool operator==(const Request&) const = default;
    };

    enum class Role {
        Forwarded, // another instance took the request: this launch is done (exit status 0)
        Refused, // another instance runs but did not take the request: this launch ends with an error
        Primary, // this is the running instance now
        Failed, // neither reached another instance nor could listen (the launch runs on alone)
    };

    static constexpr qsizetype kMaxFrameBytes = 64 * 1024;
    static constexpr qsizetype kMaxPaths = 100;
    static constexpr int kAcknowledgeWaitMs = 5000;
    static constexpr char kAcknowledgement = 0x06;

    // What a launch whose request was Refused tells the person (on standard error).
    static QString refusalMessage();

    // "$XDG_RUNTIME_DIR/org.tessarin.TessarinDadi/instance" (the cache folder stands in without a runtime folder).
    static QString defaultSocketPath();

    // What the command line asks for: "--add-record TEXT", otherwise the files named (made absolute against the
    // working folder). None when it asks for nothing.
    static std::optional<Request> requestFromArguments(const QStringList& arguments, const QString& workingFolder);

    // The frame of a request, and a frame's payload read back (none when malformed).
    static QByteArray encode(const Request& request);
    static std::optional<Request> decodePayload(const QByteArray& payload);

    explicit SingleInstance(QString socketPath = defaultSocketPath(), QObject* parent = nullptr);
    ~SingleInstance() override;

    // Hands the request (if any) to a running instance, waiting for its acknowledgement (Refused without one);
    // otherwise listens. Blocks for a few times kAcknowledgeWaitMs at most.
    Role start(const std::optional<Request>& request);

    bool isListening() const;
    QString socketPath() const { return m_socketPath; }

Q_SIGNALS:
    // A request from another launch, on the thread of this object.
    void requestReceived(const SingleInstance::Request& request);

private:
    bool listen();
    void serve(QLocalSocket* socket);

    QString m_socketPath;
    QLocalServer* m_server = nullptr;
};
