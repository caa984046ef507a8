#pragma once

// Writing a whole export file: the bytes go to a new temporary file (owner read and write only) in the
// destination's folder, which is flushed and then renamed over the destination, and the folder is flushed. A
// failure at any step leaves whatever stood at the destination as it was and removes the temporary file. Failures
// answer the file layer's codes (portable/DatabaseFile.h); its fault seam reaches every step.

#include "portable/DatabaseStatus.h"

#include <functional>
#include <string>
#include <string_view>

OSErr WriteExportFile(const std::string& path, std::string_view text);

// The same with the text handed over piece by piece, in order: `produce` passes each piece to the writer it is
// given. The first code that is not 0, the producer's own or a write's, ends it and leaves the destination as it was.
using ExportPieceWriter = std::function<OSErr(std::string_view piece)>;
OSErr WriteExportFileInPieces(
    const std::string& path, const std::function<OSErr(const ExportPieceWriter& write)>& produce);

// The same with the bytes of the file at `source` (read in slices, never whole).
OSErr CopyExportFile(const std::string& source, const std::string& path);

// Puts a copy of the file at `source` in place of the folder (which a caller made for this export): the copy is
// written beside the folder and exchanged with it in one step, then the folder is deleted with everything in it
// (never through a link). Where the file system cannot exchange, the folder is deleted just before the rename. A
// failure before that leaves the folder as it was.
OSErr ReplaceFolderWithExportFile(const std::string& source, const std::string& folder);
