#pragma once

#include <optional>

// Whether the computer can confirm its owner by a fingerprint or the like, so that unlocking may be offered without
// typing the password. No such service is used on this platform: the answer is "not available", and no biometric
// unlock is offered. Tests may make it answer otherwise, to reach the code that depends on it.
namespace Biometrics {

bool isAvailable();
// Tests: the answer of isAvailable until called again with none.
void setAvailableForTesting(std::optional<bool> available);

} // namespace Biometrics
