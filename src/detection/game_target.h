#pragma once
// A game the page asks the detector about, by its executable's file name.

#include <string>

namespace zephion {

struct GameTarget {
  std::string id;
  std::string executable;
};

}  // namespace zephion
