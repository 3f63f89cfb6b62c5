#!/usr/bin/env python3
"""Scans of hostile homes beside an empty one and the realistic thousand prefixes.

  hostile_scans.py ZEPHION_BINARY

Builds each home with hostile_home.py under /dev/shm (else the temp folder), runs
`zephion --invoke scan_installed_games` and `list_game_prefixes` there (the whole program,
median of 3) and prints each beside the targets: within 2,000 ms and within 3 x the
realistic scan.
"""
import json
import os
import resource
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
CASES = [
    ("lutris-view", "a Lutris pga.db whose games is a recursive view"),
    ("heroic-wide", "200 Heroic GamesConfig files of 20,000 games"),
    ("drive-c", "1,000 bottles whose C: is one folder of hostile launcher files"),
    ("lutris-yaml", "200 Lutris game configs of 1 MiB"),
    ("case-folders", "30,000 folders on C: differing only in case"),
    ("fifos", "a FIFO in place of every launcher file"),
    ("deep", "launcher JSON and YAML nested half a million levels"),
]
TARGETS = json.dumps({"targets": [{"id": "lol", "path": "C:\\Riot Games\\League of Legends"},
                                  {"id": "valorant", "path": "C:\\Riot Games\\VALORANT"}]})


def run(binary, home, command, args):
    env = {k: v for k, v in os.environ.items() if k not in ("WINEPREFIX", "XDG_CONFIG_HOME",
                                                            "XDG_DATA_HOME")}
    env["HOME"] = home
    env["ZEPHION_DATA_DIR"] = os.path.join(home, ".zephion-data")
    times = []
    for _ in range(3):
        start = time.monotonic()
        subprocess.run([binary, "--invoke", command, args], env=env, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, timeout=600, check=False)
        times.append((time.monotonic() - start) * 1000)
    return statistics.median(times)


def main():
    binary = os.path.abspath(sys.argv[1])
    base = "/dev/shm" if os.path.isdir("/dev/shm") else tempfile.gettempdir()
    root = tempfile.mkdtemp(prefix="zephion-hostile-", dir=base)
    try:
        def home(case, *extra):
            path = os.path.join(root, case)
            subprocess.run([sys.executable, os.path.join(HERE, "hostile_home.py"), path, case,
                            *extra], check=True)
            return path

        rows = {}
        for case in ("empty", "realistic"):
            h = home(case, "1000")
            rows[case] = (run(binary, h, "scan_installed_games", TARGETS),
                          run(binary, h, "list_game_prefixes", "{}"))
            shutil.rmtree(h)
        print(f"scan_installed_games, empty home: {rows['empty'][0]:.1f} ms; "
              f"list_game_prefixes: {rows['empty'][1]:.1f} ms")
        realistic = rows["realistic"]
        print(f"scan_installed_games, realistic 1,000 prefixes: {realistic[0]:.1f} ms; "
              f"list_game_prefixes: {realistic[1]:.1f} ms")
        worst = 0.0
        for case, label in CASES:
            h = home(case)
            scan = run(binary, h, "scan_installed_games", TARGETS)
            listed = run(binary, h, "list_game_prefixes", "{}")
            shutil.rmtree(h)
            worst = max(worst, scan, listed)
            print(f"hostile home, {label}: scan {scan:.1f} ms, list_game_prefixes {listed:.1f} ms "
                  f"(target <= 2000 ms and <= 3 x {realistic[0]:.0f} ms)")
        peak = resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss / 1024
        print(f"hostile homes: slowest {worst:.1f} ms, {worst / realistic[0]:.2f} x the realistic "
              f"scan; largest resident size of any run {peak:.0f} MB")
    finally:
        shutil.rmtree(root, ignore_errors=True)


if __name__ == "__main__":
    main()
