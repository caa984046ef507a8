#pragma once

#include "JourneyDriver.h"

#include <string>
#include <vector>

// The roads a person takes through the application, by name: each a list of steps for the driver. An unknown name
// answers no steps.
std::vector<Journey::Step> journeyNamed(const std::string& name);

// The master password the journeys set and give.
inline constexpr const char* kJourneyPassword = "Correct-Horse-7";
