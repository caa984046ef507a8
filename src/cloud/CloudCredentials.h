#pragma once

#include <QString>
#include <QVariantMap>

#include <functional>

// The credential dictionaries every cloud request starts from, the application details with their check number, and
// the web client's sign-in address. Fields are enciphered with the credential key (CredentialCipher); with no
// acceptable key the dictionaries are empty. Any thread.
namespace CloudCredentials {

// {"userName": the user (UTF-8), "password": the password (the default C-string encoding, UTF-8 when the text does
// not fit)}. A null text leaves its key out; an empty one gives the empty field.
QVariantMap loginDictionary(const QString& user, const QString& password);

// The login fields (the password from its UTF-8 bytes), "appInfo" "6.2" and "appDetails" a fresh check number as
// decimal text, both enciphered, and the sync method as a plain number.
QVariantMap appDetail(const QString& user, const QString& cloudPassword, int syncMethod);

// a + (a uniform 32-bit value modulo (b - a)); a when the range is empty.
qint32 randomIntegerBetween(qint32 a, qint32 b);
// A value of the installation's check-number range that meets its divisor: drawn, then moved up to the next
// multiple, wrapping to the range's start when it passes the end.
qint32 randomInteger();
// Tests: the 32-bit values the draws use (none: the system's generator).
void setRandomSourceForTesting(std::function<quint32()> source);

// The text's UTF-8 escaped as an address component, and besides each of - / : ; ( ) & @ " . , ? ! ' [ ] { } # % ^
// * + = ~ < > $ _ | ¥ £ ¢ •.
QString stringWithPercentEscape(const QString& text);

// The web client's sign-in page: the service's web site, "/personal/webclient/sync/", "authenticate.php". No
// credentials travel in it (the browser would keep them in its history). Empty when no https web site is set.
QString browserLoginUrl();

} // namespace CloudCredentials
