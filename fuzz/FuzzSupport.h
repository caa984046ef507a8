#pragma once

// What the fuzz targets share: a private temporary folder made once per process, writing the input there, and the
// password the seed corpora protect their database files with (so a target can try a right one).

#include "support/DatabaseImageBuilder.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace fuzz {

inline constexpr char kPassword[] = "fuzz password";
inline constexpr char kWrongPassword[] = "not the password";
// The credential key of the cloud targets and their seeds (16 printable characters).
inline constexpr char kCloudCredentialKey[] = "Fuzz cloud key!!";

// A fresh folder under the temporary folder, made on the first call and removed when the process ends.
const std::string& PrivateFolder();
// A path in the private folder.
std::string PathFor(const std::string& name);

// Points HOME and the XDG folders into the private folder, so whatever a target reaches beyond its input (the
// preference store, the facade's folders) stays there. Call before anything reads them.
void UsePrivateHome();

// Writes the bytes to the file, replacing it; aborts when that fails (the target would test nothing).
void WriteFile(const std::string& path, const std::uint8_t* data, std::size_t size);
void WriteFile(const std::string& path, const dbimage::Bytes& bytes);

// Ends the process with a message: the target found a broken rule that no sanitizer reports.
[[noreturn]] void Fail(const char* what);

} // namespace fuzz

// A rule every input must keep; a broken one is a finding.
#define FUZZ_REQUIRE(condition)                                                                                        \
    do {                                                                                                               \
        if (!(condition))                                                                                              \
            ::fuzz::Fail(#condition);                                                                                  \
    } while (false)
