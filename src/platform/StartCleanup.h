#pragma once

#include <cstddef>

// What a process of ours that ended part-way through a write leaves behind, removed at the next start: the
// temporaries of whole-file replacements in every folder the application writes, and the work folders that no
// running process holds.
namespace StartCleanup {

// Leftovers up to this size are overwritten with zeros before they go: they may hold a whole database or a
// deciphered attachment.
inline constexpr std::size_t kWipeLimit = std::size_t(256) * 1024 * 1024;

// Both, for the only running instance of the user's application, before it writes anything.
void removeLeftovers();

// The temporaries directly in each folder within the application's own locations (PrivateFiles::ownLocations);
// links are not followed. Only safe while no other instance may be writing there. Answers how many went.
int removeTemporaries();

} // namespace StartCleanup
