/*
 * Saves the variable's old state before changing it, and restores that state on destruction.
 */
#include "tests/support/scoped_environment.h"

#include <cstdlib>
#include <utility>

TScopedEnvironment::TScopedEnvironment(std::string Name, const std::optional<std::string>& Value)
    : name_(std::move(Name)) {
  // Copied at once, because setenv may invalidate the pointer getenv returned.
  if (const char* old = std::getenv(name_.c_str())) saved_ = old;
  if (Value) ::setenv(name_.c_str(), Value->c_str(), 1);
  else ::unsetenv(name_.c_str());
}

TScopedEnvironment::~TScopedEnvironment() {
  if (saved_) ::setenv(name_.c_str(), saved_->c_str(), 1);
  else ::unsetenv(name_.c_str());
}
