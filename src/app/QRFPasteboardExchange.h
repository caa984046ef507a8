#pragma once

#include "model/TKIndexSet.h"

#include <QString>

// Records as qRF text on the clipboard: the import and export subsystem installs the real exchange. Until it does,
// exporting gives no text and importing takes nothing, both answering kRefused.
class QRFPasteboardExchange {
public:
    static constexpr int kSuccess = 0;
    static constexpr int kRefused = 3;
    // Unenciphered qRF text, version 3.0.
    static constexpr int kPlainText = 1;
    // The first line of qRF text that a paste may take.
    static inline const QString kHeader = QStringLiteral("Tessarin qRF File -v3.0");

    virtual ~QRFPasteboardExchange() = default;
    // The records at the item indexes, in the set's order, as text of the kind; kSuccess with the text in `text`.
    virtual int exportQRFRecords(const TKIndexSet& items, QString* text, int withType);
    // Adds the records of the text as new records (the text must be qRF 3.0); kSuccess or kRefused.
    virtual int importQRFRecordsFromClipBoarrd(const QString& text);
};
