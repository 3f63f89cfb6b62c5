#pragma once
// Environment variables as Unicode text, and the Windows folders derived from them.

#include <initializer_list>
#include <map>
#include <optional>
#include <string>

namespace zephion::platform {

class Environment {
 public:
  virtual ~Environment() = default;
  // The variable's value; missing or not valid UTF-8 counts as missing.
  virtual std::optional<std::string> get(const std::string& name) const = 0;
};

// The environment of this process.
class ProcessEnvironment final : public Environment {
 public:
  std::optional<std::string> get(const std::string& name) const override;
};

// A fixed set of variables (tests, benchmarks).
class FixedEnvironment final : public Environment {
 public:
  FixedEnvironment(std::initializer_list<std::pair<const std::string, std::string>> vars)
      : vars_(vars) {}
  std::optional<std::string> get(const std::string& name) const override;

 private:
  std::map<std::string, std::string> vars_;
};

// APPDATA; where it is unset outside Windows, the Wine prefix's
// "C:\users\<user>\AppData\Roaming".
std::optional<std::string> roaming_app_data(const Environment& env);

// LOCALAPPDATA; where it is unset outside Windows, "C:\users\<user>\AppData\Local".
std::optional<std::string> local_app_data(const Environment& env);

}  // namespace zephion::platform
