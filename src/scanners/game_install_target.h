#pragma once
// A game the page asks the scan about, with the install folder it may be found in.

#include <string>

namespace zephion {

struct GameInstallTarget {
  std::string id;
  std::string path;
};

}  // namespace zephion
