#pragma once

#include <QString>

#include <optional>

// How the application reaches the cloud service: installation settings in the system defaults (beside the update
// and web addresses of SiteAddresses). No service is built in: without a valid base address and credential key the
// cloud is "not configured" and nothing leaves the machine. The credential key is a secret shared with the service;
// these values are never written to a log.
struct CloudSettings {
    // The stored keys (system defaults).
    static inline const QString kServiceAddressKey = QStringLiteral("CloudServiceAddress");
    static inline const QString kCredentialKeyKey = QStringLiteral("CloudCredentialKey");
    static inline const QString kNetworkLibraryKey = QStringLiteral("CloudNetworkLibraryVersion");
    static inline const QString kCheckNumberLowKey = QStringLiteral("CloudCheckNumberLow");
    static inline const QString kCheckNumberHighKey = QStringLiteral("CloudCheckNumberHigh");
    static inline const QString kCheckNumberDivisorKey = QStringLiteral("CloudCheckNumberDivisor");
    static inline const QString kBackupFileCapKey = QStringLiteral("CloudBackupFileCap");
    // The certificate authorities trusted besides the system's are those of the update check's file
    // (SiteAddresses::kCertificateAuthorityFileKey).

    // The service's fixed path below its host; the script name follows it.
    static inline const QString kServicePath = QStringLiteral("/personal/webclient/sync/");
    // The credential key of an installation that sets none. It must equal the service's.
    static inline const QString kDefaultCredentialKey = QStringLiteral("Tessarin*Dadi#01");
    static constexpr int kCredentialKeyLength = 16;

    // "https://<host>[:<port>]/personal/webclient/sync/"; empty when the setting is missing or not acceptable.
    QString baseAddress;
    // 16 printable ASCII characters; empty when the setting is not acceptable.
    QString credentialKey;
    // A PEM file of certificate authorities added to the system's; empty: the system's only.
    QString certificateAuthorityFile;
    // The network library's version in the User-Agent text.
    QString networkLibraryVersion;
    // Time limits of a queued request, a synchronous POST and a synchronous GET.
    int queuedTimeoutMs = 15000;
    int synchronousPostTimeoutMs = 60000;
    int synchronousGetTimeoutMs = 30000;
    // Answers longer than this fail as if the connection had broken.
    qsizetype answerCap = qsizetype(64) * 1024 * 1024;
    // A downloaded cloud backup's file ("qrf", Base64) is decoded only when it would be at most this many bytes.
    qsizetype backupFileCap = qsizetype(48) * 1024 * 1024;

    // The application details' check number: drawn from [low, high) and moved up to a multiple of the divisor. The
    // service checks the same rule. A rule whose range holds no multiple is not acceptable.
    struct CheckNumberRule {
        qint32 low = 100000000;
        qint32 high = 999999999;
        qint32 divisor = 7;
        bool isAcceptable() const;
    };
    CheckNumberRule checkNumberRule;

    bool isConfigured() const { return !baseAddress.isEmpty() && !credentialKey.isEmpty(); }

    // The installation's settings as they stand now, or those a test installed.
    static CloudSettings current();
    // The installation's settings read from the system defaults.
    static CloudSettings installation();
    // Tests: makes current() answer these settings until called again with none.
    static void setForTesting(const std::optional<CloudSettings>& settings);

    // The base address a setting gives: https only, a host, no user, query or fragment; an empty path or "/" takes
    // the fixed path, any other path must be the fixed path. Empty when the setting is not acceptable.
    static QString baseAddressFrom(const QString& setting);
    // Whether a key is 16 printable ASCII characters.
    static bool isAcceptableCredentialKey(const QString& key);
};
