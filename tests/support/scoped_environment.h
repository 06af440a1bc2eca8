// Sets or removes one environment variable for the life of the object and puts
// back what was there before, so a test that points PATH or XDG_RUNTIME_DIR at
// its own folders leaves the process as it found it.
#pragma once

#include <optional>
#include <string>

class TScopedEnvironment {
 public:
  // Value nullopt removes the variable.
  TScopedEnvironment(std::string Name, const std::optional<std::string>& Value);
  ~TScopedEnvironment();
  TScopedEnvironment(const TScopedEnvironment&) = delete;
  TScopedEnvironment& operator=(const TScopedEnvironment&) = delete;

 private:
  std::string name_;
  std::optional<std::string> saved_;
};
