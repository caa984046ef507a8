#pragma once

// What the database targets do with a file object once its load has answered: a wrong and then the right password,
// every item read, an edit and a save attempt. Then the rules every input must keep.

#include "support/DatabaseImageBuilder.h"

#include <string>

namespace fuzz {

// Loads the database file at the path (upgrading an older one), works on it as above and closes it. A load that
// fails, or a file object that ends up refusing to write, must leave the file byte-identical to `original`; a file
// that was written must load as a current file.
void ExerciseDatabaseFile(const std::string& path, const dbimage::Bytes& original);

// Removes everything in the private folder (the temporary files a save leaves behind when it fails).
void ClearPrivateFolder();

} // namespace fuzz
