/*
 * Prepares what the shell starts with and offers a way to run a task on a roomier stack.
 * build_app_context checks the data directory and the entry page before it assembles the context,
 * so a context that is returned has passed both checks. run_on_large_stack blocks its caller until
 * the task ends and hands back a thrown exception as text.
 */
#include "host/app_context.h"

#include <pthread.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "host/app_identity.h"
#include "host/permissions.h"
#include "platform/os_name.h"

namespace zephion {

WindowConfig main_window_config() {
  WindowConfig w;
  w.label = kMainWindowLabel;
  w.title = kWindowTitle;
  w.width = 1280;
  w.height = 820;
  w.min_width = 1024;
  w.min_height = 680;
  w.decorations = false;
  w.resizable = true;
  w.background_rgb = 0x0b0c0e;
  return w;
}

AppContext build_app_context(const Options& options, std::span<const EmbeddedAsset> assets) {
  // An existing directory is no error here. The error code is tested before is_directory, so the
  // message can carry the system's reason when there is one.
  std::error_code ec;
  std::filesystem::create_directories(options.settings.data_dir, ec);
  if (ec || !std::filesystem::is_directory(options.settings.data_dir)) {
    throw std::runtime_error("data directory " + options.settings.data_dir.string() +
                             " is unusable" + (ec ? ": " + ec.message() : std::string()));
  }
  // The path must match exactly, leading slash included. In dev mode a missing entry page is
  // accepted.
  const bool has_entry = std::any_of(assets.begin(), assets.end(), [](const EmbeddedAsset& a) {
    return std::strcmp(a.path, "/index.html") == 0;
  });
  if (!has_entry && !options.dev) throw std::runtime_error("no /index.html among the assets");
  // `assets` is a view, so the array behind it must outlive the context.
  AppContext ctx{options, main_window_config(), main_window_permissions(), assets,
                 nlohmann::json{{"apiUrl", options.settings.api_url},
                                {"webUrl", options.settings.web_url},
                                {"siteUrl", options.settings.site_url},
                                {"version", kVersion},
                                {"os", platform::operating_system_name()},
                                {"logLevel", options.verbose ? "debug" : "info"}}};
  return ctx;
}

namespace {

// Lives on the waiting caller's stack and borrows the task; the join keeps both valid while the
// thread runs.
struct Job {
  const std::function<void()>* task;
  std::optional<std::string> error;
};

void* run_job(void* arg) {
  auto* job = static_cast<Job*>(arg);
  // An exception leaving a thread's start function would end the program, so it is turned into
  // text here.
  try {
    (*job->task)();
  } catch (const std::exception& e) {
    job->error = e.what();
  } catch (...) {
    job->error = "unknown error";
  }
  return nullptr;
}

}  // namespace

std::optional<std::string> run_on_large_stack(const std::function<void()>& task) {
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, 8 * 1024 * 1024);
  Job job{&task, std::nullopt};
  pthread_t thread;
  const int rc = pthread_create(&thread, &attr, &run_job, &job);
  pthread_attr_destroy(&attr);
  // pthread_create returns its error code instead of setting errno, hence `rc` in the exception.
  if (rc != 0) throw std::system_error(rc, std::generic_category());
  pthread_join(thread, nullptr);
  return job.error;
}

}  // namespace zephion
