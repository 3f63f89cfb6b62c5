#pragma once
// An ordered list of game ids in which each id occurs once.

#include <algorithm>
#include <string>
#include <vector>

namespace zephion::scanners {

class GameIdList {
 public:
  bool contains(const std::string& id) const {
    return std::find(ids_.begin(), ids_.end(), id) != ids_.end();
  }
  // Appends unless already there.
  void add(const std::string& id) {
    if (!contains(id)) ids_.push_back(id);
  }
  void add_all(const std::vector<std::string>& ids) {
    for (const auto& id : ids) add(id);
  }
  const std::vector<std::string>& ids() const { return ids_; }
  std::vector<std::string> take() { return std::move(ids_); }

 private:
  std::vector<std::string> ids_;
};

}  // namespace zephion::scanners
