"""Idle cost of the program beside chromium --app on the same built page, under Xvfb.

Each run starts the program (or chromium), waits for the first render and SETTLE_S more,
then measures the CPU of all its processes over WINDOW_S with the window shown, takes the
PSS of all processes SHOWN_PSS_AT_S into that span, then minimises the window (the window
manager's iconify, the same for both) and measures WINDOW_S again, then withdraws it
(unmapped, as Close to tray does) and measures once more. Prints medians of RUNS runs.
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


def window_of(pid, by_class=None, timeout=20):
    deadline = time.time() + timeout
    while time.time() < deadline:
        args = ["xdotool", "search", "--onlyvisible"]
        args += ["--class", by_class] if by_class else ["--pid", str(pid)]
        out = subprocess.run(args, capture_output=True, text=True).stdout.split()
        if out:
            return out[-1]
        time.sleep(0.1)
    return None


def measure(proc, window):
    pss = {}
    shown = percent_of_core(proc.pid, WINDOW_S, SHOWN_PSS_AT_S,
                            lambda: pss.setdefault("mb", startup.pss_mb(proc.pid)))
    subprocess.run(["xdotool", "windowminimize", window])
    minimised = percent_of_core(proc.pid, WINDOW_S)
    subprocess.run(["xdotool", "windowmap", window])
    time.sleep(1)
    subprocess.run(["xdotool", "windowunmap", window])
    hidden = percent_of_core(proc.pid, WINDOW_S)
    return shown, minimised, hidden, pss["mb"]


def run_program():
    work = startup.tempfile.mkdtemp(prefix="zephion-idle-")
    trace = os.path.join(work, "trace.txt")
    env = dict(os.environ, ZEPHION_STARTUP_TRACE=trace)
    proc = subprocess.Popen([startup.BIN, "--data-dir", os.path.join(work, "data")], env=env,
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    deadline = time.time() + startup.TIMEOUT_S
    while time.time() < deadline and not (
            os.path.exists(trace) and "first_render" in open(trace).read()):
        time.sleep(0.05)
    time.sleep(SETTLE_S)
    window = window_of(proc.pid)
    result = measure(proc, window) if window else None
    startup.stop(proc)
    startup.shutil.rmtree(work, ignore_errors=True)
    return result


def run_chromium(server, marks):
    work = startup.tempfile.mkdtemp(prefix="zephion-idle-chromium-")
    marks.clear()
    url = f"http://127.0.0.1:{server.server_address[1]}/index.html"
    proc = subprocess.Popen(
        ["chromium", f"--app={url}", f"--user-data-dir={work}", "--no-first-run",
         "--no-default-browser-check", "--no-sandbox", "--password-store=basic",
         "--window-size=1280,820", "--class=zephion-idle-chromium"],
        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    deadline = time.time() + startup.TIMEOUT_S
    while time.time() < deadline and not marks:
        time.sleep(0.05)
    time.sleep(SETTLE_S)
    window = window_of(proc.pid)
    result = measure(proc, window) if window and marks else None
    startup.stop(proc)
    startup.shutil.rmtree(work, ignore_errors=True)
    return result


LABELS = [("CPU shown", "% of a core"), ("CPU minimised", "% of a core"),
          ("CPU hidden (unmapped)", "% of a core"), ("PSS, all processes", "MB")]


def report(name, results):
    results = [r for r in results if r]
    print(f"{name}: {len(results)} runs")
    meds = []
    for i, (label, unit) in enumerate(LABELS):
        values = [r[i] for r in results]
        med = statistics.median(values) if values else None
        meds.append(med)
        spread = f"(min {min(values):.2f}, max {max(values):.2f})" if values else ""
        print(f"  {label:24s} {med if med is None else round(med, 2)} {unit} {spread}")
    return meds


def main():
    program = report("zephion", [run_program() for _ in range(RUNS)])
    if not startup.shutil.which("chromium") or os.environ.get("SKIP_CHROMIUM"):
        print("chromium: not measured")
        return 0
    server, marks, root = startup.serve_traced_page()
    try:
        chromium = report("chromium --app", [run_chromium(server, marks) for _ in range(RUNS)])
    finally:
        server.shutdown()
        startup.shutil.rmtree(root, ignore_errors=True)
    print("zephion beside chromium --app (medians):")
    for (label, unit), ours, theirs in zip(LABELS, program, chromium):
        ratio = f"{ours / theirs:.2f} x" if ours is not None and theirs else "n/a"
        fmt = lambda v: "n/a" if v is None else f"{v:.2f}"
        print(f"  {label:24s} {fmt(ours)} vs {fmt(theirs)} {unit}  ({ratio})")
    print("targets: hidden <= 0.2 %, shown <= 0.5 %, PSS <= 180 MB and <= 0.5 x chromium's")
    return 0


if __name__ == "__main__":
    raise SystemExit(main())
