#pragma once
// The running processes of this Windows session, from a process snapshot.

#include "platform/process_list.h"

namespace zephion::platform {

class SnapshotProcessProvider final : public ProcessProvider {
 public:
  std::vector<std::string> image_names() override;
};

}  // namespace zephion::platform
