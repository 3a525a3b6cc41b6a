#pragma once

#include <optional>
#include <string>

#include "declaration.hpp"

// A refusal as one line, "line L, column C: 'TOKEN': REASON", or "no error":
// what the tests compare and what their failures show.
inline std::string describe(const std::optional<DeclarationError>& error) {
  if (!error) {
    return "no error";
  }
  return "line " + std::to_string(error->position.line) + ", column " +
         std::to_string(error->position.column) + ": '" +
         std::string(error->token.data(), error->token_length) + "': " + error->reason.data();
}
