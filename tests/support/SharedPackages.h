#pragma once

// The packages live with the cloud stand-in tool; tests keep including them from here.
#include "cloud-standin/SharedPackages.h"
