#include "host/page_commands.h"

#include "host/bridge.h"

namespace zephion {

PageCommands::PageCommands(const HostSettings& settings, EventEmitter emit)
    : settings_(settings), emit_(std::move(emit)) {}

void PageCommands::call(const std::string& name, nlohmann::json args, PageReply reply,
                        RepeatedKeys repeats) {
  lanes_.post(command_lane(name), [this, name, args = std::move(args), reply = std::move(reply),
                                   repeats = std::move(repeats)] {
    const CommandContext ctx{settings_, emit_, nullptr, &repeats};
    CommandReply r = run_command(name, args, ctx);
    reply(r.ok, std::move(r.value));
  });
}

}  // namespace zephion
