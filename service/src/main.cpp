#include <httplib.h>
#include <malloc.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <thread>

#include "bootstrap.h"
#include "http_util.h"
#include "service_context.h"

using namespace zephion::service;

namespace {

bool isLoopback(const std::string& host) {
  return host == "127.0.0.1" || host == "::1" || host == "localhost" || host.rfind("127.", 0) == 0;
}

int run(const Settings& settings) {
  std::filesystem::create_directories(settings.dataDir);
  ::chmod(settings.dataDir.c_str(), 0700);
  const std::string storage = (std::filesystem::path(settings.dataDir) / "storage").string();
  std::filesystem::create_directories(storage);

  RecordStore store((std::filesystem::path(settings.dataDir) / "data.db").string());
  TokenSigner signer(loadOrCreateSecret(settings.dataDir), settings.tokenLifetime);
  RealtimeHub hub;
  store.setChangeListener([&hub](const RecordChange& c) { hub.broadcast(c); });
  ensureSuperuser(store, settings);
  if (settings.seedDemo) seedDemo(store, settings);

  ServiceContext ctx{settings, store, signer, hub, storage};
  httplib::Server server;
  const size_t threads = settings.threads;
  // The library takes ownership of the queue it is handed. Long-lived event streams each hold
  // a worker, so the pool is sized for many of them.
  server.new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
  server.set_payload_max_length(settings.maxBodyBytes);
  // Idle keep-alive connections hold a worker and delay shutdown until they time out.
  server.set_keep_alive_timeout(2);
  server.set_keep_alive_max_count(100);
  // The library's default adds SO_REUSEPORT, which would let a second service share the port
  // and silently split requests between two data folders. SO_REUSEADDR alone still allows a
  // quick restart on the same port.
  server.set_socket_options([](int sock) {
    int yes = 1;
    setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  });
  installCommonHandlers(server);
  installRecordRoutes(server, ctx);
  installRealtimeRoutes(server, ctx);
  installFileRoutes(server, ctx);
  installDesktopHostRoutes(server, ctx);

  int port = settings.port;
  if (port == 0) {
    port = server.bind_to_any_port(settings.host);
    if (port <= 0) {
      std::fprintf(stderr, "zephion-service: cannot listen on %s\n", settings.host.c_str());
      return 1;
    }
  } else if (!server.bind_to_port(settings.host, port)) {
    std::fprintf(stderr, "zephion-service: cannot listen on %s:%d\n", settings.host.c_str(), port);
    return 1;
  }

  std::atomic<bool> stopping{false};
  std::thread signals([&] {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGUSR1);
    int sig = 0;
    sigwait(&set, &sig);
    stopping = true;
    hub.shutdown();
    server.stop();
  });

  std::printf(
      "zephion-service listening on http://%s:%d (%s), data in %s\n", settings.host.c_str(), port,
      isLoopback(settings.host) ? "loopback only" : "NOT loopback: reachable from the network",
      settings.dataDir.c_str());
  std::fflush(stdout);
  if (!stopping) server.listen_after_bind();
  pthread_kill(signals.native_handle(), SIGUSR1);
  signals.join();
  store.close();
  std::printf("zephion-service stopped\n");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // Signals are taken by one thread with sigwait, so block them before any thread starts.
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGTERM);
  sigaddset(&set, SIGUSR1);
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
  signal(SIGPIPE, SIG_IGN);
  // Each password hash takes ~19 MiB; a fixed mmap threshold hands that memory back at once
  // instead of letting every worker thread's arena keep it.
  mallopt(M_MMAP_THRESHOLD, 1 << 20);

  Settings settings;
  bool help = false;
  if (auto err = loadSettings(std::vector<std::string>(argv + 1, argv + argc), settings, help)) {
    std::fprintf(stderr, "zephion-service: %s\n%s", err->c_str(), usageText());
    return 2;
  }
  if (help) {
    std::printf("%s", usageText());
    return 0;
  }
  try {
    return run(settings);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "zephion-service: %s\n", e.what());
    return 1;
  }
}
