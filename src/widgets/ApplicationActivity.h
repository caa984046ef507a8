#pragma once

#include <optional>

// Whether the application is the active one (the person works in one of its windows), as the system says;
// tests set the answer.
namespace ApplicationActivity {

bool isActive();
// Tests: answers this until called with none.
void setActiveForTesting(std::optional<bool> active);

} // namespace ApplicationActivity
