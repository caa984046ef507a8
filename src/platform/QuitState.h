#pragma once

// Whether the application has begun to quit for good. From then on nothing destructive may start: the modal loops
// that a quit ends return into code that would otherwise go on with the question they were showing, so every alert
// answers kAlertAbortedReturn without being shown (TKRunAlertPanel), and commands that delete or import check it.
namespace QuitState {

void markBegun();
bool hasBegun();

// Tests: a fresh process state.
void resetForTesting();

} // namespace QuitState
