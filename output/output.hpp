#pragma once

// Buffers standard output fully, whatever it is, terminals included: then
// every write reaches the system through flush_output or finish_output, which
// keep the reason of a failure, and never through a line end inside printf,
// whose failure leaves only the stream's error flag behind. Call it before
// anything is written.
void start_output();

// Flushes standard output now, as before waiting for input. Should the flush
// fail, its reason is kept for finish_output, which reports it.
void flush_output();

// Writes a message to standard error with printf's conventions, after flushing
// standard output, so that where both streams show on one terminal they show
// in the order the program wrote them.
[[gnu::format(printf, 1, 2)]] void write_message(const char* format, ...);

// Closes standard output and checks that everything written reached it.
// Returns the exit status for the program: 0 when all output arrived; 1 after
// writing "<program>: write error: <reason>" to standard error when it did not.
// The reason is that of the first failed flush; where a failure shows only in
// the stream's error flag, its reason was never seen and the message stops
// after "write error".
int finish_output(const char* program);
