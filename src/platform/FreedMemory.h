#pragma once

// The allocator keeps the blocks a program frees for its next requests, so a burst of temporary work (reading a
// whole database, the first showing of its records) stays in the resident memory long after it is over.
namespace FreedMemory {

// Hands what the allocator holds free back to the system; does nothing where the allocator cannot be asked.
void giveBack();

} // namespace FreedMemory
