#include "detection/league_probe.h"

#include <fstream>
#include <iterator>
#include <optional>
#include <stdexcept>

#include "detection/league_record.h"
#include "platform/https_client.h"

namespace zephion {
namespace detection {
namespace {

std::string read_pem_file(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read the League root certificate " + file.string());
  // A certificate file is a few KiB; refuse anything absurd rather than load it.
  constexpr std::streamoff kMaxPemBytes = 1024 * 1024;
  std::string text;
  text.resize(static_cast<size_t>(kMaxPemBytes) + 1);
  in.read(text.data(), kMaxPemBytes + 1);
  text.resize(static_cast<size_t>(in.gcount()));
  if (static_cast<std::streamoff>(text.size()) > kMaxPemBytes) {
    throw std::runtime_error("the League root certificate " + file.string() + " is too large");
  }
  return text;
}

}  // namespace

nlohmann::ordered_json probe_league(const LeagueProbeOptions& options) {
  platform::HttpsClientOptions client_options;
  client_options.root_pem = options.root_pem;
  client_options.timeout = options.request_timeout;
  client_options.max_body_bytes = options.max_body_bytes;
  // The game's certificate names a host other than 127.0.0.1, and it has been served past
  // its expiry before; the interface only answers on loopback, so the chain to the
  // configured root is what is checked.
  client_options.verify_host_name = false;
  client_options.check_validity_dates = false;
  platform::HttpsClient client(std::move(client_options));

  return league_record([&client, &options](std::string_view path) -> std::optional<std::string> {
    auto response = client.get(options.base_url + std::string(path));
    if (!response) return std::nullopt;
    return std::move(response->body);
  });
}

nlohmann::ordered_json check_league_live_game(const std::optional<std::filesystem::path>& ca_file) {
  LeagueProbeOptions options;
  if (ca_file && !ca_file->empty()) {
    options.root_pem = read_pem_file(*ca_file);
  } else {
    options.root_pem = embedded_riot_root_pem();
  }
  return probe_league(options);
}

}  // namespace detection

}  // namespace zephion
