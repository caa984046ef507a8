#pragma once

// Whether the internet can be reached now (the shared reachability monitor). When it cannot, the person is told so
// in an alert before the answer comes back false.
bool isNetworkAvalable();
