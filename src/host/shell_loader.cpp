/*
 * Copies the embedded module into an anonymous in-memory file, loads it with dlopen and looks up
 * its entry function, through which create() obtains a shell. A failed step in the constructor
 * throws ShellError, and whatever was already opened is released by its owner.
 */
#include "host/shell_loader.h"

#include <dlfcn.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "host/shell_module_image.h"
#include "platform/unique_fd.h"
#include "shell/shell_module.h"

namespace zephion {

namespace {

std::string os_error(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

}  // namespace

void WindowShellModule::Close::operator()(void* handle) const { ::dlclose(handle); }

// The toolkit and the engine cannot be unloaded safely (type registrations, their own
// threads), so RTLD_NODELETE keeps the module mapped after the handle is closed.
WindowShellModule::WindowShellModule() {
  const auto image = shell_module_image();
  platform::UniqueFd fd(::memfd_create("zephion-shell", MFD_CLOEXEC));
  if (fd.get() < 0) throw ShellError(os_error("cannot hold the window module"));
  std::size_t done = 0;
  // write may take fewer bytes than asked, so the loop continues from done until the whole image
  // is in.
  while (done < image.size()) {
    const ssize_t n = ::write(fd.get(), image.data() + done, image.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) throw ShellError(os_error("cannot write the window module"));
    done += static_cast<std::size_t>(n);
  }
  // The in-memory file has no path on disk, so it is opened through its descriptor's /proc entry.
  // The loaded mapping outlives fd.
  const std::string path = "/proc/self/fd/" + std::to_string(fd.get());
  handle_.reset(::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE));
  if (!handle_) throw ShellError(std::string("cannot load the window module: ") + ::dlerror());
  entry_ = reinterpret_cast<ShellModuleEntry>(::dlsym(handle_.get(), kShellModuleEntry));
  if (!entry_) throw ShellError("the window module has no entry");
}

std::unique_ptr<Shell> WindowShellModule::create(ShellConfig config) const {
  std::unique_ptr<Shell> shell;
  entry_(&config, &shell);
  return shell;
}

}  // namespace zephion
