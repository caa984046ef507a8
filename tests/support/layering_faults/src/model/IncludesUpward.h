#include "facade/Upper.h"
