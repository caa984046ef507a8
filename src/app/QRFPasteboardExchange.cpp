#include "app/QRFPasteboardExchange.h"

int QRFPasteboardExchange::exportQRFRecords(const TKIndexSet&, QString* text, int)
{
    if (text != nullptr)
        text->clear();
    return kRefused;
}

int QRFPasteboardExchange::importQRFRecordsFromClipBoarrd(const QString&)
{
    return kRefused;
}
