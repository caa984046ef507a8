// Loading a record database file from arbitrary bytes, then a wrong and a right password, reading every item, an
// edit and a save attempt.

#include "DatabaseExercise.h"
#include "FuzzSupport.h"

#include "portable/TessarinDatabaseFormat.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::ClearPrivateFolder();
    const std::string path = fuzz::PathFor(kDBFileName);
    fuzz::WriteFile(path, data, size);
    fuzz::ExerciseDatabaseFile(path, dbimage::Bytes(data, data + size));
    return 0;
}
