"""Idle cost of the program beside chromium --app on the same built page, under Xvfb.

Both load one copy of the built page from 127.0.0.1:1420 (the program through --dev), with
onboarding marked done so both sit on the main view. Each run waits for the first render and
SETTLE_S more, measures the CPU of all processes over WINDOW_S with the window shown (PSS of
all processes SHOWN_PSS_AT_S into it), then minimised (the window manager's iconify, the same
for both), then hidden: the program's own Close button (close to tray); chromium, which has
no tray, is unmapped. Prints medians of RUNS runs.
"""
import os
import statistics
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "startup"))
import measure as startup  # noqa: E402  the start-up benchmark's process and page helpers

RUNS = int(os.environ.get("RUNS", "3"))
WINDOW_S = float(os.environ.get("WINDOW_S", "60"))
SETTLE_S = float(os.environ.get("SETTLE_S", "10"))
SHOWN_PSS_AT_S = min(30.0, WINDOW_S / 2)
TICKS = os.sysconf("SC_CLK_TCK")


def cpu_seconds(pid):
    total = 0
    for p in startup.descendants(pid):
        try:
            with open(f"/proc/{p}/stat") as f:
                fields = f.read().rsplit(")", 1)[1].split()
            total += int(fields[11]) + int(fields[12])  # utime, stime
        except (OSError, ValueError, IndexError):
            pass
    return total / TICKS


def percent_of_core(pid, seconds, at=None, on_mark=None):
    start_cpu, start = cpu_seconds(pid), time.time()
    if at is not None:
        time.sleep(at)
        on_mark()
        time.sleep(seconds - at)
    else:
        time.sleep(seconds)
    return 100.0 * (cpu_seconds(pid) - start_cpu) / (time.time() - start)


def geometry(window):
    out = subprocess.run(["xdotool", "getwindowgeometry", "--shell", window],
                         capture_output=True, text=True).stdout
    geo = dict(line.split("=", 1) for line in out.split() if "=" in line)
    return {k: int(v) for k, v in geo.items() if k in ("X", "Y", "WIDTH", "HEIGHT")}


def window_of(pid, timeout=20):
    """The process's largest visible window (toolkits map small helper windows too)."""
    deadline = time.time() + timeout
    while time.time() < deadline:
        out = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(pid)],
                             capture_output=True, text=True).stdout.split()
        sized = [(g["WIDTH"] * g["HEIGHT"], w) for w in out if len(g := geometry(w)) == 4]
        if sized:
            return max(sized)[1]
        time.sleep(0.1)
    return None


PORT = 1420  # where --dev looks for the page
SEED = '<script>localStorage.setItem("zephi_onboarded_v4", "true");</script>'


def close_button_hide(pid, window):
    """Presses the title bar's Close button (the last 48 x 42 px at the top right)."""
    window = window_of(pid, timeout=5) or window
    geo = geometry(window)
    if len(geo) != 4:
        return False
    x, y = geo["X"] + geo["WIDTH"] - 24, geo["Y"] + 21
    subprocess.run(["xdotool", "mousemove", str(x), str(y), "click", "1"])
    deadline = time.time() + 5
    while time.time() < deadline:
        if not subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(pid)],
                              capture_output=True, text=True).stdout.strip():
            return True
        time.sleep(0.1)
    return False


def measure(proc, window, hide):
    pss = {}
    shown = percent_of_core(proc.pid, WINDOW_S, SHOWN_PSS_AT_S,
                            lambda: pss.setdefault("mb", startup.pss_mb(proc.pid)))
    subprocess.run(["xdotool", "windowminimize", window])
    minimised = percent_of_core(proc.pid, WINDOW_S)
    subprocess.run(["xdotool", "windowactivate", window])
    time.sleep(2)
    window = window_of(proc.pid, timeout=5) or window
    hidden = percent_of_core(proc.pid, WINDOW_S) if hide(proc.pid, window) else None
    return shown, minimised, hidden, pss["mb"]


def start_and_settle(cmd, marks, work):
    proc = subprocess.Popen(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    deadline = time.time() + startup.TIMEOUT_S
    while time.time() < deadline and not marks:
        time.sleep(0.05)
    time.sleep(SETTLE_S)
    return proc


def run_program(marks):
    work = startup.tempfile.mkdtemp(prefix="zephion-idle-")
    marks.clear()
    proc = start_and_settle([startup.BIN, "--dev", "--data-dir", os.path.join(work, "data")],
                            marks, work)
    window = window_of(proc.pid)
    result = measure(proc, window, close_button_hide) if window and marks else None
    startup.stop(proc)
    startup.shutil.rmtree(work, ignore_errors=True)
    return result


def unmap(pid, window):
    subprocess.run(["xdotool", "windowunmap", window])
    return True


def run_chromium(marks):
    work = startup.tempfile.mkdtemp(prefix="zephion-idle-chromium-")
    marks.clear()
    proc = start_and_settle(
        ["chromium", f"--app=http://127.0.0.1:{PORT}/index.html", f"--user-data-dir={work}",
         "--no-first-run", "--no-default-browser-check", "--no-sandbox",
         "--password-store=basic", "--window-size=1280,820", "--class=zephion-idle-chromium"],
        marks, work)
    window = window_of(proc.pid)
    result = measure(proc, window, unmap) if window and marks else None
    startup.stop(proc)
    startup.shutil.rmtree(work, ignore_errors=True)
    return result


LABELS = [("CPU shown", "% of a core"), ("CPU minimised", "% of a core"),
          ("CPU hidden", "% of a core"), ("PSS, all processes", "MB")]


def report(name, results):
    results = [r for r in results if r]
    print(f"{name}: {len(results)} runs")
    meds = []
    for i, (label, unit) in enumerate(LABELS):
        values = [r[i] for r in results if r[i] is not None]
        med = statistics.median(values) if values else None
        meds.append(med)
        spread = f"(min {min(values):.2f}, max {max(values):.2f})" if values else ""
        print(f"  {label:24s} {med if med is None else round(med, 2)} {unit} {spread}")
    return meds


def main():
    server, marks, root = startup.serve_traced_page(PORT, SEED)
    try:
        program = report("zephion", [run_program(marks) for _ in range(RUNS)])
        if not startup.shutil.which("chromium") or os.environ.get("SKIP_CHROMIUM"):
            print("chromium: not measured")
            return 0
        chromium = report("chromium --app", [run_chromium(marks) for _ in range(RUNS)])
    finally:
        server.shutdown()
        startup.shutil.rmtree(root, ignore_errors=True)
    print("zephion beside chromium --app (medians):")
    for (label, unit), ours, theirs in zip(LABELS, program, chromium):
        ratio = f"{ours / theirs:.2f} x" if ours is not None and theirs else "n/a"
        fmt = lambda v: "n/a" if v is None else f"{v:.2f}"  # noqa: E731
        print(f"  {label:24s} {fmt(ours)} vs {fmt(theirs)} {unit}  ({ratio})")
    print("targets: hidden <= 0.2 %, shown <= 0.5 %, PSS <= 180 MB and <= 0.5 x chromium's")
    return 0


if __name__ == "__main__":
    raise SystemExit(main())
