#pragma once

// Writing a whole export file: the text goes to a new temporary file (owner read and write only) in the
// destination's folder, which is flushed and then renamed over the destination, and the folder is flushed. A
// failure at any step leaves whatever stood at the destination as it was and removes the temporary file. Failures
// answer the file layer's codes (portable/DatabaseFile.h); its fault seam reaches every step.

#include "portable/DatabaseStatus.h"

#include <string>
#include <string_view>

OSErr WriteExportFile(const std::string& path, std::string_view text);
