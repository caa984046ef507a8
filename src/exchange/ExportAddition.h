#pragma once

// The qRF lines of record and type objects, as the object exporter (TSNQRFExporter) writes them: values enciphered
// under the export password and written as upper-case hexadecimal, or plain by the comma-separated rule when the
// password is empty; an empty value is a comma alone either way. Lines end with LF.

#include "model/BlowfishWrapper.h"
#include "model/TSNRecord.h"
#include "model/TSNType.h"

#include <QByteArray>
#include <QString>

#include <memory>

namespace ExportAddition {

// The icon a type line carries when its type has none, so the line keeps its layout (the Unfiled type's icon).
inline constexpr qint64 kIconOfTypeWithoutIcon = 24;

// Appends one value and its comma: nothing for an empty text, else the text's bytes enciphered and in hexadecimal
// (cipher.passEnabled()) or formatted by the comma-separated rule.
void appendEncodedValue(QByteArray& data, const QString& text, const BlowfishWrapper& cipher);

// The type line after its "T" and comma: icon, name, labels 1 to 10, mask, each followed by a comma, then LF.
QByteArray descriptionAsQRFusingContext(const TSNType& type, const BlowfishWrapper& cipher);

// The record line after its "F" and comma: icon, values 1 to 10, (version 4.0) attachment name, pass key and file
// id, mask, custom labels 1 to 10, category, notes (LF and CR as VT), each followed by a comma, then LF. A
// customised record's own icon, mask and labels stand in for its type's.
QByteArray descriptionAsQRFusingContext(const TSNRecord& record, const BlowfishWrapper& cipher, bool forVersion4);

// "T", a comma and the type's description; "F", a comma and the record's, written straight into the data.
void appendTypeLine(QByteArray& data, const TSNType& type, const BlowfishWrapper& cipher);
void appendRecordLine(QByteArray& data, const TSNRecord& record, const BlowfishWrapper& cipher, bool forVersion4);

// The type a record's lines are written under: its type, or the Unfiled type when it has none.
std::shared_ptr<const TSNType> exportedTypeOf(const TSNRecord& record);

} // namespace ExportAddition
