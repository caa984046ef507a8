#pragma once

#include <QByteArray>
#include <QString>

// Random alphanumeric texts (the sQRF random key, the cloud client's check values) and hexadecimal input.
namespace RandomString {

// `length` characters drawn from a-z, A-Z, 0-9 by the cryptographic generator. Empty for a length of 0 or less or
// too large for one draw, and empty (never a predictable text) when the generator fails.
QString randomAlphanumericStringWithLength(int length);

// Tests: while set, every draw fails as a failed generator does (tests cannot make the system's generator fail).
void setGeneratorFailsForTesting(bool fails);

// Reads pairs of hexadecimal digits, either case; characters between pairs are skipped and an odd final digit is
// dropped. A digit followed by a character that is not one counts as that single digit's value.
QByteArray dataFromHexString(const QString& text);

} // namespace RandomString
