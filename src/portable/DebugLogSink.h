#pragma once

// The portable layer's way into the application's debug log. The portable code cannot reach the log writer, which
// lives in a higher layer, so that layer installs a sink at start-up; until then lines are dropped. Lines never
// hold record values or passwords.

#include <functional>
#include <string_view>

using DebugLogSinkFunction = std::function<void(std::string_view line)>;

// Installs the sink (an empty function removes it). Safe to call from any thread.
void SetDebugLogSink(DebugLogSinkFunction sink);

// Hands one line (UTF-8) to the installed sink, if any.
void WriteDebugLog(std::string_view line);
