#pragma once

#include <QString>
#include <QUrl>
#include <QVariantMap>

#include <optional>

// Fetches a small JSON document over HTTPS and waits for it, handling timers and network events meanwhile but no
// user input. Only https addresses are fetched (plain http is refused); certificates are checked as usual, with
// the certificate authorities of an optional PEM file trusted besides the system's. Errors are never ignored. The
// answer is bounded in time and size; anything else (no answer, a refused certificate, too many bytes, not a JSON
// object) gives none.
class UpdateDocumentSource {
public:
    struct Options {
        int timeoutMs = 10000;
        qsizetype maxBytes = 64 * 1024;
        QString certificateAuthorityFile; // empty: the system's authorities only
    };

    // With the installation's certificate authority file (SiteAddresses).
    static std::optional<QVariantMap> fetch(const QUrl& address);
    static std::optional<QVariantMap> fetch(const QUrl& address, const Options& options);
};
