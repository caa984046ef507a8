#include "editors/FailedChangeMessage.h"

#include <QCoreApplication>

QString failedChangeMessage(FacadeResult result)
{
    if (result == FacadeResult::TooLarge)
        return QCoreApplication::translate("FailedChangeMessage",
            "The record is too long to be saved: its fields and notes together can hold at most 64 KB of text. "
            "It was not changed.");
    return QCoreApplication::translate(
        "FailedChangeMessage", "The change could not be saved to the database; please try again.");
}
