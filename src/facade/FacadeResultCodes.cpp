#include "facade/FacadeResultCodes.h"

#include <ostream>

std::ostream& operator<<(std::ostream& out, FacadeResult result)
{
    const char* name = "unknown";
    switch (result) {
    case FacadeResult::Success:
        name = "Success";
        break;
    case FacadeResult::AlreadyExists:
        name = "AlreadyExists";
        break;
    case FacadeResult::NoSuchUser:
        name = "NoSuchUser";
        break;
    case FacadeResult::BadInput:
        name = "BadInput";
        break;
    case FacadeResult::NoNewItem:
        name = "NoNewItem";
        break;
    case FacadeResult::OlderThanStored:
        name = "OlderThanStored";
        break;
    case FacadeResult::TooLarge:
        name = "TooLarge";
        break;
    case FacadeResult::CategoryCreated:
        name = "CategoryCreated";
        break;
    }
    return out << name << " (" << static_cast<int>(result) << ')';
}
