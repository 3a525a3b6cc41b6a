#pragma once

// Flushes standard output and checks that everything written reached it.
// Returns the exit status for the program: 0 when all output arrived; 1 after
// writing "<program>: write error: <reason>" to standard error when it did not.
int finish_output(const char* program);
