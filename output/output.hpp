#pragma once

// Flushes standard output now, as before waiting for input. Should the flush
// fail, its reason is kept for finish_output, which reports it.
void flush_output();

// Closes standard output and checks that everything written reached it.
// Returns the exit status for the program: 0 when all output arrived; 1 after
// writing "<program>: write error: <reason>" to standard error when it did not.
// The reason is that of the first failed flush; where a failure shows only in
// the stream's error flag, its reason was never seen and the message stops
// after "write error".
int finish_output(const char* program);
