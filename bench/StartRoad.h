#pragma once

// The application's start as a person makes it: the program's own runApplication() in a process of its own, on a
// home holding a stored protected database, the master password typed into the lock panel as soon as it is up, to
// the first paint of the record list with every record on it. The benchmark program starts itself in one of two
// roles (see runStartRole): making the installation once, and each start on a fresh copy of it.

#include <optional>
#include <string>

namespace bench {

// What one start took.
struct StartFigures {
    bool complete = false; // the list was painted with every record
    double startSeconds = 0; // runApplication() entered -> the list painted
    double acceptedSeconds = 0; // Return in the lock panel's password field -> the list painted
    double residentBytes = 0; // resident memory with the list painted
};

// An installation under `folder` whose current user's database is a copy of the protected database at
// `databasePath` of `records` records (its password kBenchPassword), the start-up's questions already answered as
// by an earlier start, and with `reminders` a reminders file naming records with reminders still to come. Made once
// per folder, by this program started in its installing role.
void makeStartInstallation(const std::string& folder, const std::string& databasePath, bool reminders);

// One start on a fresh copy of the installation in `installation`, by this program started in its starting role.
StartFigures startApplication(const std::string& installation, int records);

// In a process started by the two calls above: plays its role and answers the process's exit status; none in any
// other process. Call first thing in main().
std::optional<int> runStartRole(int& argc, char** argv);

} // namespace bench
