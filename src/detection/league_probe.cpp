#include "detection/league_probe.h"

#if defined(_WIN32)
#include <fstream>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/unique_fd.h"
#endif

#include <algorithm>
#include <cerrno>
#include <optional>
#include <stdexcept>

#include "detection/league_record.h"
#include "platform/https_client.h"

namespace zephion {
namespace detection {
namespace {

std::string read_pem_file(const std::filesystem::path& file) {
  const std::string cannot = "cannot read the League root certificate " + file.string();
  // A certificate file is a few KiB; refuse anything absurd rather than load it.
  constexpr std::size_t kMaxPemBytes = 1024 * 1024;
  std::string text(kMaxPemBytes + 1, '\0');
  std::size_t used = 0;
#if defined(_WIN32)
  // No FIFOs to fear here.
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error(cannot);
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  used = static_cast<std::size_t>(in.gcount());
#else
  // One non-blocking open of a regular file: a FIFO or device named here must not hold up
  // every check.
  platform::UniqueFd fd(::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
  if (!fd.valid()) throw std::runtime_error(cannot);
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) {
    throw std::runtime_error(cannot + " (not a regular file)");
  }
  while (used < text.size()) {
    const ssize_t n = ::read(fd.get(), text.data() + used, text.size() - used);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw std::runtime_error(cannot);
    if (n == 0) break;
    used += static_cast<std::size_t>(n);
  }
#endif
  if (used > kMaxPemBytes) {
    throw std::runtime_error("the League root certificate " + file.string() + " is too large");
  }
  text.resize(used);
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

  // One limit for the whole check: each request gets what is left of it, at most its own.
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + options.check_timeout;
  return league_record([&client, &options,
                        deadline](std::string_view path) -> std::optional<std::string> {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) return std::nullopt;
    auto response =
        client.get(options.base_url + std::string(path), std::min(options.request_timeout, left));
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
