#pragma once
// The whole output of a program that only answers (--help, --version): the text written and
// flushed; a failure is written to err as "program: reason". Returns the exit status, 0 or 1.

#include <QString>

#include <cstdio>

namespace keldo::cli {

int writeAnswer(const char* program, const QString& text, std::FILE* out = stdout,
                std::FILE* err = stderr);

} // namespace keldo::cli
