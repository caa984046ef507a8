#pragma once

// Runs the whole application as the executable does: the display check, the application object, the single
// instance, the controller's start-up and the event loop; answers the process's exit status. main() only calls it,
// so that tests can run exactly what a person starts.
int runApplication(int argc, char* argv[]);
