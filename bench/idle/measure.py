"""Idle cost of the program beside the same built page in a plain WebKitGTK window (with the
engine environment the program chooses, ENGINE_ENV) and in chromium --app, each on a virtual
display of its own, the three at once.

All load one copy of the built page from 127.0.0.1:1420 (the program through --dev), with
onboarding marked done so they sit on the main view. Each run waits SETTLE_S after the window
maps, then measures over WINDOW_S: shown; for the program also shown during a play session
(a process named like a catalogue game, so the host's watcher starts one); then hidden (the
program's own Close button, close to tray; the plain window hides itself on SIGUSR1 the same
way; chromium, which has no tray, is minimised).
PSS of all processes is read after the shown window.

CPU is the on-CPU time of every thread of the process tree (/proc/PID/task/*/schedstat, in
ns), not wall-clock, so other load on the machine does not count; it is given as % of one
core over the window. Prints medians of RUNS runs.
"""
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "startup"))
import measure as startup  # noqa: E402  the start-up benchmark's process and page helpers

RUNS = int(os.environ.get("RUNS", "3"))
WINDOW_S = float(os.environ.get("WINDOW_S", "20"))
SETTLE_S = float(os.environ.get("SETTLE_S", "20"))
PLAIN = os.environ.get("PLAIN_WEBKIT_BIN", os.path.join(os.path.dirname(startup.BIN), "bench",
                                                        "plain_webkit"))
PORT = 1420  # where --dev looks for the page
SEED = '<script>localStorage.setItem("zephi_onboarded_v4", "true");</script>'
URL = f"http://127.0.0.1:{PORT}/index.html"


def task_times(pid):
    """On-CPU ns of every thread of the process tree, by thread id."""
    times = {}
    for p in startup.descendants(pid):
        try:
            tasks = os.listdir(f"/proc/{p}/task")
        except OSError:
            continue
        for t in tasks:
            try:
                with open(f"/proc/{p}/task/{t}/schedstat") as f:
                    times[int(t)] = int(f.read().split()[0])
            except (OSError, ValueError, IndexError):
                pass
    return times


def percent_of_core(pid, seconds):
    """Threads that start inside the window count whole; those that end in it are lost."""
    before, start = task_times(pid), time.monotonic()
    time.sleep(seconds)
    after = task_times(pid)
    used = sum(max(0, ns - before.get(t, 0)) for t, ns in after.items())
    return 100.0 * used / 1e9 / (time.monotonic() - start)


class Display:
    """An Xvfb server with openbox; `run` calls a command on it."""

    def __init__(self):
        r, w = os.pipe()
        self.xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(w), "-screen", "0", "1920x1080x24", "-nolisten", "tcp"],
            pass_fds=(w,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(w)
        with os.fdopen(r) as f:
            self.env = dict(os.environ, DISPLAY=":" + f.readline().strip())
        for _ in range(100):
            if self.run(["xdpyinfo"]).returncode == 0:
                break
            time.sleep(0.05)
        self.wm = subprocess.Popen(["openbox"], env=self.env, stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL)
        time.sleep(0.3)

    def run(self, args):
        return subprocess.run(args, env=self.env, capture_output=True, text=True)

    def close(self):
        for p in (self.wm, self.xvfb):
            p.terminate()
            p.wait()

    def geometry(self, window):
        out = self.run(["xdotool", "getwindowgeometry", "--shell", window]).stdout
        geo = dict(line.split("=", 1) for line in out.split() if "=" in line)
        return {k: int(v) for k, v in geo.items() if k in ("X", "Y", "WIDTH", "HEIGHT")}

    def window_of(self, pid, timeout=30):
        """The process's largest visible window (toolkits map small helper windows too)."""
        deadline = time.time() + timeout
        while time.time() < deadline:
            out = self.run(["xdotool", "search", "--onlyvisible", *self.owner(pid)]).stdout.split()
            sized = [(g["WIDTH"] * g["HEIGHT"], w) for w in out if len(g := self.geometry(w)) == 4]
            if sized:
                return max(sized)[1]
            time.sleep(0.1)
        return None

    def visible(self, pid):
        return self.run(["xdotool", "search", "--onlyvisible", *self.owner(pid)]).stdout.strip() != ""

    def owner(self, pid):
        # A program in a PID namespace names itself by its PID there: on a display of its
        # own, every window is its.
        return ["--name", "."] if self.any_owner else ["--pid", str(pid)]

    any_owner = False


def gone_from_screen(display, pid, timeout=5):
    """True once the process shows no window, within `timeout` seconds."""
    deadline = time.time() + timeout
    while time.time() < deadline:
        if not display.visible(pid):
            return True
        time.sleep(0.1)
    return False


def close_button_hide(display, pid, window):
    """Presses the title bar's Close button (the last 48 x 42 px at the top right)."""
    geo = display.geometry(window)
    if len(geo) != 4:
        return False
    x, y = geo["X"] + geo["WIDTH"] - 24, geo["Y"] + 21
    display.run(["xdotool", "mousemove", str(x), str(y), "click", "1"])
    return gone_from_screen(display, pid)


def signal_hide(display, pid, window):
    """plain_webkit hides its window on SIGUSR1 (gtk_widget_hide, as close to tray does)."""
    os.kill(pid, 10)
    return gone_from_screen(display, pid)


def minimise(display, pid, window):
    """Chromium has no tray: minimised (the window manager's iconify) is its hidden."""
    display.run(["xdotool", "windowminimize", window])
    return True


# The program watches every process it can see: in a PID namespace of its own, games started
# by other work on the machine start no play session in it.
ISOLATE = os.geteuid() == 0 and shutil.which("unshare") and shutil.which("nsenter") and \
    subprocess.run(["unshare", "-p", "-f", "--mount-proc", "true"]).returncode == 0


def namespace_init(proc):
    """A process inside the program's namespace (unshare's child), or the process itself."""
    if not ISOLATE:
        return proc.pid
    children = [p for p in startup.descendants(proc.pid) if p != proc.pid]
    return children[-1] if children else proc.pid


class FakeGame:
    """A copy of sleep named like a catalogue game's native port ("cs2"), where the program
    sees it."""

    def __init__(self, program_pid):
        self.dir = tempfile.mkdtemp(prefix="zephion-idle-game-")
        path = os.path.join(self.dir, "cs2")
        shutil.copy("/bin/sleep", path)
        enter = ["nsenter", "-t", str(program_pid), "-p", "-m"] if ISOLATE else []
        self.proc = subprocess.Popen(enter + [path, "600"])

    def stop(self):
        for p in reversed(startup.descendants(self.proc.pid)):
            try:
                os.kill(p, 9)
            except OSError:
                pass
        self.proc.wait()
        shutil.rmtree(self.dir, ignore_errors=True)


# The engine's environment the program chooses on a machine without a render node
# (src/shell/gtk_shell.cpp), so that the plain window differs from it only by the host.
ENGINE_ENV = {} if any(e.startswith("renderD") for e in (os.listdir("/dev/dri") if os.path.isdir("/dev/dri") else [])) else {
    "WEBKIT_DISABLE_DMABUF_RENDERER": "1", "GDK_GL": "disable",
    "WEBKIT_WEB_RENDER_DEVICE_FILE": "/dev/null"}
ENGINE_ENV = dict(ENGINE_ENV, JSC_numberOfGCMarkers="1", WEBKIT_DISABLE_MEMORY_PRESSURE_MONITOR="1")


def measure(name, cmd, hide, play, results):
    display = Display()
    display.any_owner = name == "zephion" and bool(ISOLATE)
    if name == "plain WebKitGTK":
        display.env.update(ENGINE_ENV)
    work = tempfile.mkdtemp(prefix=f"zephion-idle-{name}-")
    cmd = [a.replace("{work}", work) for a in cmd]
    proc = subprocess.Popen(cmd, env=display.env, stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL)
    out = {}
    try:
        window = display.window_of(proc.pid)
        if not window:
            return
        time.sleep(SETTLE_S)
        out["CPU shown"] = percent_of_core(proc.pid, WINDOW_S)
        out["PSS, all processes"] = startup.pss_mb(proc.pid)
        if play:
            game = FakeGame(namespace_init(proc))
            try:
                # The watcher's next poll starts the session (<= 5 s); its opening animations
                # run their few rounds (about 4 s).
                time.sleep(12)
                out["CPU shown, play session"] = percent_of_core(proc.pid, WINDOW_S)
            finally:
                game.stop()
            time.sleep(6)  # and the poll after ends it
        window = display.window_of(proc.pid, timeout=5) or window
        if hide(display, proc.pid, window):
            time.sleep(2)
            out["CPU hidden"] = percent_of_core(proc.pid, WINDOW_S)
    finally:
        startup.stop(proc)
        display.close()
        shutil.rmtree(work, ignore_errors=True)
        results[name] = out


CANDIDATES = {
    # In the namespace a shell is its first process, which ends when the program does.
    "zephion": ((["unshare", "-p", "-f", "--mount-proc", "--kill-child", "sh", "-c",
                  '"$0" "$@" & wait'] if ISOLATE else []) +
                [startup.BIN, "--dev", "--data-dir", "{work}/data"], close_button_hide, True),
    "plain WebKitGTK": ([PLAIN, URL], signal_hide, False),
    "chromium --app": (["chromium", f"--app={URL}", "--user-data-dir={work}", "--no-first-run",
                        "--no-default-browser-check", "--no-sandbox", "--password-store=basic",
                        "--window-size=1280,820"], minimise, False),
}
LABELS = [("CPU shown", "% of a core"), ("CPU shown, play session", "% of a core"),
          ("CPU hidden", "% of a core"), ("PSS, all processes", "MB")]


def main():
    names = [n for n in CANDIDATES if n == "zephion" or
             (n == "plain WebKitGTK" and os.access(PLAIN, os.X_OK)) or
             (n == "chromium --app" and shutil.which("chromium") and
              not os.environ.get("SKIP_CHROMIUM"))]
    server, _, root = startup.serve_traced_page(PORT, SEED)
    runs = []
    try:
        for _ in range(RUNS):
            results = {}
            threads = [threading.Thread(target=measure, args=(n, *CANDIDATES[n], results))
                       for n in names]
            for t in threads:
                t.start()
            for t in threads:
                t.join()
            runs.append(results)
    finally:
        server.shutdown()
        shutil.rmtree(root, ignore_errors=True)

    print(f"medians of {RUNS} runs, {WINDOW_S:.0f} s windows, {SETTLE_S:.0f} s settle, "
          f"{len([e for e in os.listdir('/proc') if e.isdigit()])} processes on the machine, "
          f"the program {'in a PID namespace of its own' if ISOLATE else 'seeing all of them'}")
    print(f"  {'':26s}" + "".join(f"{n:>18s}" for n in names))
    meds = {}
    for label, unit in LABELS:
        row = f"  {label:26s}"
        for n in names:
            values = [r[n][label] for r in runs if label in r.get(n, {})]
            meds[(n, label)] = statistics.median(values) if values else None
            row += f"{'-' if not values else f'{meds[(n, label)]:.3f}':>18s}"
        print(row + f"  {unit}")
        for n in names:
            values = [round(r[n][label], 3) for r in runs if label in r.get(n, {})]
            if values:
                print(f"      {n}: {values}")

    def fmt(v):
        return "n/a" if v is None else f"{v:.3f}"

    hidden, plain_hidden = meds.get(("zephion", "CPU hidden")), meds.get(("plain WebKitGTK", "CPU hidden"))
    ratio = f"{hidden / plain_hidden:.2f} x" if hidden and plain_hidden else "n/a"
    print("targets:")
    print(f"  hidden {fmt(hidden)} % (<= 0.15 %), {ratio} the plain WebKitGTK window (<= 1.5 x)")
    print(f"  shown {fmt(meds.get(('zephion', 'CPU shown')))} % (<= 0.35 %)")
    print(f"  shown during a play session {fmt(meds.get(('zephion', 'CPU shown, play session')))} % (<= 1.5 %)")
    print(f"  PSS {fmt(meds.get(('zephion', 'PSS, all processes')))} MB (<= 130 MB)")
    return 0


if __name__ == "__main__":
    raise SystemExit(main())
