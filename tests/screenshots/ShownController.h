#pragma once

#include "app/TKController.h"

#include <memory>

// A shown main window as after an unlocked start (defined with the view-mode screenshots).
std::unique_ptr<TKController> shownController();
