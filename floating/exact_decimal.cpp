#include "exact_decimal.hpp"

#include "output.hpp"

// Placeholder until the exact arithmetic lands.
void write_exact_decimal(const ExactBinary&) { write_formatted("?"); }
void write_conversion_error(const ExactBinary&, const char*) { write_formatted("error: ?\n"); }
