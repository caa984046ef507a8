#pragma once

// The stand-in server now lives with the cloud stand-in tool; tests keep including it from here.
#include "cloud-standin/StandInHttpsServer.h"
