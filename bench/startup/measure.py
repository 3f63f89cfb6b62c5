"""Measures cold starts of the program and of chromium --app with the same page.

The program reports its own marks through ZEPHION_STARTUP_TRACE (epoch ms of the first window
frame and of the first animation frame after the app rendered into #root). Chromium gets a copy
of the built page with a small script that reports the same render mark to a local HTTP server;
its first window frame is when its window becomes visible.
"""
import http.server
import os
import shutil
import socketserver
import statistics
import subprocess
import tempfile
import threading
import time

RUNS = int(os.environ.get("RUNS", "10"))
BIN = os.environ["ZEPHION_BIN"]
DIST = os.environ["ZEPHION_WEB_DIST"]
SETTLE_S = 3.0
TIMEOUT_S = 20.0


def now_ms():
    return time.time() * 1000.0


def descendants(pid):
    children = {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat") as f:
                stat = f.read()
            ppid = int(stat[stat.rindex(")") + 2:].split()[1])
            children.setdefault(ppid, []).append(int(entry))
        except (OSError, ValueError):
            pass
    out, todo = [], [pid]
    while todo:
        p = todo.pop()
        out.append(p)
        todo.extend(children.get(p, []))
    return out


def pss_mb(pid):
    total_kb = 0
    for p in descendants(pid):
        try:
            with open(f"/proc/{p}/smaps_rollup") as f:
                for line in f:
                    if line.startswith("Pss:"):
                        total_kb += int(line.split()[1])
        except OSError:
            pass
    return total_kb / 1024.0


def visible_window(pid_or_class, by_class=False):
    args = ["xdotool", "search", "--onlyvisible"]
    args += ["--class", pid_or_class] if by_class else ["--pid", str(pid_or_class)]
    return subprocess.run(args, capture_output=True, text=True).stdout.strip() != ""


def stop(proc):
    for p in reversed(descendants(proc.pid)):
        try:
            os.kill(p, 15)
        except OSError:
            pass
    try:
        proc.wait(5)
    except subprocess.TimeoutExpired:
        proc.kill()
        proc.wait()


def run_program():
    work = tempfile.mkdtemp(prefix="zephion-bench-")
    trace = os.path.join(work, "trace.txt")
    env = dict(os.environ, ZEPHION_STARTUP_TRACE=trace)
    t0 = now_ms()
    proc = subprocess.Popen([BIN, "--data-dir", os.path.join(work, "data")], env=env,
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    marks = {}
    deadline = time.time() + TIMEOUT_S
    while "first_render" not in marks and time.time() < deadline:
        time.sleep(0.01)
        if os.path.exists(trace):
            with open(trace) as f:
                for line in f:
                    name, value = line.split()
                    marks[name] = float(value) - t0
    time.sleep(SETTLE_S)
    memory = pss_mb(proc.pid)
    stop(proc)
    shutil.rmtree(work, ignore_errors=True)
    if "first_render" not in marks:
        return None
    return marks.get("first_frame"), marks["first_render"], memory


class TraceServer(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True


def serve_traced_page(port=0, extra_head=""):
    """A copy of the built page that reports its first render to this server.

    `extra_head` goes first into <head>, before the page's own scripts (bench/idle uses it)."""
    root = tempfile.mkdtemp(prefix="zephion-bench-page-")
    shutil.copytree(DIST, root, dirs_exist_ok=True)
    index = os.path.join(root, "index.html")
    with open(index) as f:
        html = f.read()
    probe = ("<script>document.addEventListener('DOMContentLoaded',function(){"
             "var r=document.getElementById('root');function m(){requestAnimationFrame(function(){"
             "fetch('/__render/'+Date.now());});}if(r.firstChild)return m();"
             "new MutationObserver(function(_,o){if(!r.firstChild)return;o.disconnect();m();})"
             ".observe(r,{childList:true});});</script>")
    html = html.replace("<head>", "<head>" + extra_head, 1)
    with open(index, "w") as f:
        f.write(html.replace("</head>", probe + "</head>", 1))
    marks = []

    class Handler(http.server.SimpleHTTPRequestHandler):
        def __init__(self, *a, **kw):
            super().__init__(*a, directory=root, **kw)

        def do_GET(self):
            if self.path.startswith("/__render/"):
                marks.append(float(self.path.rsplit("/", 1)[1]))
                self.send_response(204)
                self.end_headers()
                return
            super().do_GET()

        def log_message(self, *args):
            pass

    server = TraceServer(("127.0.0.1", port), Handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server, marks, root


def run_chromium(server, marks):
    work = tempfile.mkdtemp(prefix="zephion-bench-chromium-")
    marks.clear()
    url = f"http://127.0.0.1:{server.server_address[1]}/index.html"
    t0 = now_ms()
    proc = subprocess.Popen(
        ["chromium", f"--app={url}", f"--user-data-dir={work}", "--no-first-run",
         "--no-default-browser-check", "--no-sandbox", "--password-store=basic",
         "--window-size=1280,820", "--class=zephion-bench-chromium"],
        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    frame = None
    deadline = time.time() + TIMEOUT_S
    while (frame is None or not marks) and time.time() < deadline:
        if frame is None and visible_window(proc.pid):
            frame = now_ms() - t0
        time.sleep(0.01)
    render = marks[0] - t0 if marks else None
    time.sleep(SETTLE_S)
    memory = pss_mb(proc.pid)
    stop(proc)
    shutil.rmtree(work, ignore_errors=True)
    if render is None:
        return None
    return frame, render, memory


def summary(values, unit):
    values = [v for v in values if v is not None]
    if not values:
        return "n/a", None
    med = statistics.median(values)
    return f"median {med:7.1f} {unit}  (min {min(values):.1f}, max {max(values):.1f}, n={len(values)})", med


def report(name, results):
    results = [r for r in results if r]
    print(f"{name}: {len(results)} successful cold starts")
    meds = {}
    for i, (label, unit) in enumerate([("first window frame", "ms"), ("first page render", "ms"),
                                       ("total PSS after 3 s", "MB")]):
        text, med = summary([r[i] for r in results], unit)
        meds[label] = med
        print(f"  {label:22s} {text}")
    return meds


def main():
    program = report("zephion", [run_program() for _ in range(RUNS)])
    chromium_available = shutil.which("chromium") and not os.environ.get("SKIP_CHROMIUM")
    if not chromium_available:
        print("chromium: not measured")
        return 0
    server, marks, root = serve_traced_page()
    try:
        chromium = report("chromium --app", [run_chromium(server, marks) for _ in range(RUNS)])
    finally:
        server.shutdown()
        shutil.rmtree(root, ignore_errors=True)
    print("ratios (zephion / chromium, medians):")
    for label, value in program.items():
        other = chromium.get(label)
        ratio = f"{value / other:.2f}" if value and other else "n/a"
        print(f"  {label:22s} {ratio}")
    print("targets: first render median <= 600 ms; total PSS <= 200 MB and <= 0.6 x chromium")
    return 0


if __name__ == "__main__":
    raise SystemExit(main())
