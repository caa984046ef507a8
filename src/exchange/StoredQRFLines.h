#pragma once

// The facade's records as qRF lines for the object exporter (TSNQRFExporter), written straight from the texts the
// facade's list keeps: no record object is made and no value goes through a QString on its way out. A record whose
// line needs more than its texts (custom labels, an attachment, a value that is no text) is written from its record
// object, as before. The lines are the object export's, byte for byte.

#include "exchange/QRFRecordLines.h"
#include "facade/TessarinDataBaseWrapper.h"

namespace facaderecords {

// The records at the positions (every record without any), read under the facade's lock while the lines are
// written; the source answers false, writing nothing, for a position past the list. `observe`, when given, is shown
// each record's values just before its line.
QRFRecordLines storedQRFLines(TessarinDataBaseWrapper& facade, const TKIndexSet* positions,
    std::function<void(const TessarinDataBaseWrapper::RecordValues& values)> observe = {});

} // namespace facaderecords
