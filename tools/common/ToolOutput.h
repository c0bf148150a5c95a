#pragma once

#include <QString>
#include <cstdio>

namespace tools {

// The exit codes of the tools: done, a failure to read, change or write, and a command line
// that cannot be followed.
constexpr int kDone = 0;
constexpr int kFailed = 1;
constexpr int kUsage = 2;

// The text as one line on stream, in the locale's encoding.
void print(std::FILE* stream, const QString& text);

// "TOOL: message" on standard error; kFailed.
int failure(const QString& tool, const QString& message);

// "TOOL: message" and where the help is, on standard error; kUsage.
int usageError(const QString& tool, const QString& message);

} // namespace tools
