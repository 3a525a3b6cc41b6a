#pragma once

#include <cstddef>
#include <cstdio>

// The formats that the compiler checks the calls against. mingw-w64's C99
// printf, which the build asks for, takes the C99 formats (%zu, %lld); the
// compiler's "printf" there is the system's older one, which knows neither.
#ifdef __MINGW_PRINTF_FORMAT
#define BITCRAFT_PRINTF_FORMAT __MINGW_PRINTF_FORMAT
#else
#define BITCRAFT_PRINTF_FORMAT printf
#endif

// Buffers standard output fully, whatever it is, terminals included, in a
// buffer of the program's own. Call it before anything is written.
void start_output();

// Write to standard output with printf's, putchar's and fwrite's conventions. The C
// library writes to the system from inside them whenever the buffer fills;
// should that write fail, its reason is kept here for finish_output, before
// any later call can change errno. write_formatted returns what printf does.
[[gnu::format(BITCRAFT_PRINTF_FORMAT, 1, 2)]] int write_formatted(const char* format, ...);
void write_char(char c);
// Writes length characters of the text, as fwrite does.
void write_text(const char* text, std::size_t length);

// Flushes standard output now, as before waiting for input. Should the flush
// fail, its reason is kept for finish_output, which reports it.
void flush_output();

// Writes a message to standard error with printf's conventions, after flushing
// standard output, so that where both streams show on one terminal they show
// in the order the program wrote them.
[[gnu::format(BITCRAFT_PRINTF_FORMAT, 1, 2)]] void write_message(const char* format, ...);

// Closes standard output and checks that everything written reached it.
// Returns the exit status for the program: 0 when all output arrived; 1 after
// writing "<program>: write error: <reason>" to standard error when it did not.
// The reason is that of the first write that failed, wherever it failed: in
// write_formatted, write_char, flush_output or the closing itself. Where a
// failure shows only in the stream's error flag (output written with printf
// directly), its reason was never seen and the message stops after "write
// error".
int finish_output(const char* program);
