#pragma once

// The small integers that the facade's operations answer.
inline constexpr int kFacadeSuccess = 0;
// The name is already taken.
inline constexpr int kFacadeAlreadyExists = 1;
// No user of that name, or the name was refused.
inline constexpr int kFacadeNoSuchUser = 2;
// Bad input, not found, refused by the file object, or a file operation that failed.
inline constexpr int kFacadeBadInput = 3;
// The file object made no new item, or the file could not be loaded again.
inline constexpr int kFacadeNoNewItem = 7;
// Older than the stored copy.
inline constexpr int kFacadeOlderThanStored = 11;
