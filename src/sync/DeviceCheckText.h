#pragma once

#include "portable/DatabaseCheckText.h"

#include <QString>

// The check text a device database's check value must decipher to, as text (the 39 characters before the
// terminating zero): the record database files' own, which the mobile and handheld databases share.
inline QString deviceCheckText()
{
    const DatabaseCheckTextBytes bytes = DatabaseCheckText();
    return QString::fromLatin1(reinterpret_cast<const char*>(bytes.data()));
}
