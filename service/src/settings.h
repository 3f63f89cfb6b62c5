#pragma once

#include <optional>
#include <string>
#include <vector>

namespace zephion::service {

struct Settings {
  std::string host = "127.0.0.1";
  int port = 8090;
  std::string dataDir = "zephion-service-data";
  bool seedDemo = false;
  std::string demoEmail = "demo@zephion.test";
  std::string demoUsername = "demo";
  std::string demoPassword = "zephion-demo-2026";
  std::string adminEmail;  // a superuser exists only when both are set
  std::string adminPassword;
  long long tokenLifetime = 432000;  // seconds
  long long codeLifetime = 60;       // seconds a desktop sign-in code stays valid
  size_t maxBodyBytes = 8 * 1024 * 1024;
  size_t threads = 256;
};

// Environment first, then options (the option wins). Returns an error text on bad input;
// sets `help` when usage was asked for.
std::optional<std::string> loadSettings(const std::vector<std::string>& args, Settings& s,
                                        bool& help);
const char* usageText();

}  // namespace zephion::service
