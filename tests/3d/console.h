// For tests of code that talks on the console.
#pragma once

#include <unistd.h>

#include "tests/support/support.h"

// What `run` prints on standard output.
std::string Printed(auto run) {
    testing::internal::CaptureStdout();
    run();
    return testing::internal::GetCapturedStdout();
}

// Standard input gives this text from now on.
inline void Type(std::string_view text) {
    WriteBlob("typed.txt", text);
    ASSERT_TRUE(std::freopen("typed.txt", "r", stdin));
}

// A death test sees only the error stream.
inline void PrintToErrorStream() { dup2(STDERR_FILENO, STDOUT_FILENO); }
