#pragma once

#include "facade/FacadeResultCodes.h"

#include <QString>

// What the person is told when the database does not take a change of a stored record: the one text every road
// that changes a record shows, so that a refusal reads the same from the list, the details pane and the menus.
QString failedChangeMessage(FacadeResult result);
