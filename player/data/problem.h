#pragma once
#include <stdexcept>
#include <string>

// Raised by misuse of the object database inside an operation of the
// store; the document's and the store's entry points catch it and answer
// false.
class Problem : public std::runtime_error {
 public:
  explicit Problem(const std::string& message) : std::runtime_error(message) {}
};
