#pragma once

#include <iosfwd>

// What the facade's operations answer. The integers are those the older callers and stored results know, so they
// stay as they are.
enum class FacadeResult : int {
    Success = 0,
    // The name is already taken.
    AlreadyExists = 1,
    // No user of that name, the name was refused, or the user's smart-list file cannot be read.
    NoSuchUser = 2,
    // Bad input, not found, refused by the file object, or a file operation that failed.
    BadInput = 3,
    // The file object made no new item, the file could not be saved, or it could not be loaded again.
    NoNewItem = 7,
    // Older than the stored copy.
    OlderThanStored = 11,
    // The record would not fit in one stored item (its texts over 64 KiB together): nothing was stored.
    TooLarge = 12,
    // findOrAddCategory only: no category bore the name, and one was created.
    CategoryCreated = -1,
};

// The enumerator's name and its integer, e.g. "NoNewItem (7)", for logs and test failures.
std::ostream& operator<<(std::ostream& out, FacadeResult result);
