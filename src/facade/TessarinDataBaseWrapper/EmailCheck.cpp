#include "facade/TessarinDataBaseWrapper.h"

#include "model/EmailAddressCheck.h"

bool TessarinDataBaseWrapper::checkForEmailValidity(const QString& text)
{
    return EmailAddressCheck::checkForEmailValidity(text);
}
