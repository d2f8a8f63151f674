#pragma once

#include <QString>

#include <functional>

// The app's console lines: plain lines on standard output, exactly as written.
namespace Console {
void print(const QString& line);
// Tests capture the lines; an empty function restores standard output. Returns the previous sink.
using Sink = std::function<void(const QString&)>;
Sink setSink(Sink sink);
} // namespace Console
