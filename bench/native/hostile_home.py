#!/usr/bin/env python3
"""Homes for the scan benchmark, one folder per case.

  hostile_home.py DIR CASE [PREFIXES]

CASE is one of: empty, realistic (PREFIXES used Wine prefixes, half Bottles, half Proton,
registry files of a used prefix's size), lutris-view (a Lutris pga.db whose `games` is a
recursive view), heroic-wide (200 Heroic GamesConfig files of 20,000 games each), drive-c
(PREFIXES bottles whose C: is one folder of hostile launcher files), lutris-yaml (200 Lutris
game configs of 1 MiB), case-folders (30,000 folders on C: that differ only in case), fifos
(a FIFO in place of every launcher file), deep (JSON and YAML nested a million levels).
"""
import os
import sqlite3
import sys

MIB = 1024 * 1024


def write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write(text)


def prefix(path):
    """A prefix as Wine leaves it: drive_c, dosdevices with c: and z:."""
    for d in ("drive_c/windows/system32", "drive_c/users/steamuser/AppData/Roaming", "dosdevices"):
        os.makedirs(os.path.join(path, d), exist_ok=True)
    if not os.path.lexists(os.path.join(path, "dosdevices/c:")):
        os.symlink("../drive_c", os.path.join(path, "dosdevices/c:"))
        os.symlink("/", os.path.join(path, "dosdevices/z:"))


def realistic(home, count):
    user = "WINE REGISTRY Version 2\n\n#arch=win64\n\n"
    block = ('[Software\\\\Wine\\\\Fonts\\\\Replacements] 1700000000\n#time=1d9a0b2c3d4e5f6\n'
             '"Arial Unicode MS"="Droid Sans Fallback"\n\n')
    user += block * (100 * 1024 // len(block) + 1)
    system = "WINE REGISTRY Version 2\n\n#arch=win64\n\n"
    block = ('[Software\\\\Classes\\\\CLSID\\\\{00000000-0000-0000-0000-000000000000}] '
             '1700000000\n#time=1d9a0b2c3d4e5f6\n@="Some Class"\n"ThreadingModel"="Both"\n\n')
    system += block * (2 * MIB // len(block) + 1)
    for i in range(count):
        if i % 2 == 0:
            p = f"{home}/.local/share/bottles/bottles/bottle{i}"
        else:
            p = f"{home}/.local/share/Steam/steamapps/compatdata/{100000 + i}/pfx"
        prefix(p)
        os.makedirs(f"{p}/drive_c/Program Files (x86)/Common Files", exist_ok=True)
        write(f"{p}/user.reg", user)
        write(f"{p}/system.reg", system)
    os.makedirs(f"{home}/.local/share/bottles/bottles/bottle0/drive_c/Riot Games/VALORANT",
                exist_ok=True)


def lutris_view(home):
    path = f"{home}/.local/share/lutris/pga.db"
    os.makedirs(os.path.dirname(path), exist_ok=True)
    db = sqlite3.connect(path)
    db.executescript(
        "CREATE VIEW games AS WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM r) "
        "SELECT 'wine' AS runner, CASE WHEN n < 0 THEN '/x' END AS directory FROM r;")
    db.commit()
    db.close()
    prefix(f"{home}/.wine")


def heroic_wide(home):
    games = ",".join(f'"g{i}":{{"winePrefix":"/nowhere/{i}"}}' for i in range(20000))
    text = "{" + games + "}"
    for i in range(200):
        write(f"{home}/.config/heroic/GamesConfig/game{i}.json", text)


def hostile_launcher_files(c):
    """A C: drive holding the largest launcher files the scanner reads, all of them useless."""
    steam = f"{c}/Program Files (x86)/Steam/steamapps"
    lines = "".join(f'\t\t"path"\t\t"D:\\\\lib{i}"\n' for i in range(40000))
    write(f"{steam}/libraryfolders.vdf", lines[: MIB - 1])
    filler = "x" * (MIB - 64)
    for i in range(40):
        write(f"{c}/ProgramData/Epic/EpicGamesLauncher/Data/Manifests/m{i:03}.item", filler)
    write(f"{c}/ProgramData/Riot Games/RiotClientInstalls.json",
          '{"associated_client": {' + ",".join(f'"C:/x{i}/": "C:/y/"' for i in range(30000))[: MIB - 8] + "}}")


def drive_c(home, count):
    shared = f"{home}/hostile-c"
    hostile_launcher_files(shared)
    for i in range(count):
        p = f"{home}/.local/share/bottles/bottles/b{i}"
        os.makedirs(f"{p}/dosdevices", exist_ok=True)
        os.symlink(shared, f"{p}/drive_c")
        os.symlink("../drive_c", f"{p}/dosdevices/c:")
        reg = "WINE REGISTRY Version 2\n\n" + ("[Software\\\\X] 1\n\"a\"=\"b\"\n" * (16 * MIB // 24))
        if i == 0:
            write(f"{shared}/../hostile-reg/system.reg", reg[: 16 * MIB - 1])
        os.symlink(f"{home}/hostile-reg/system.reg", f"{p}/system.reg")
        os.symlink(f"{home}/hostile-reg/system.reg", f"{p}/user.reg")


def lutris_yaml(home):
    body = "game:\n  exe: x.exe\n" + "".join(f"  k{i}: {'v' * 40}\n" for i in range(MIB // 50))
    body = body[: MIB - 1]
    for i in range(200):
        write(f"{home}/.config/lutris/games/game{i}.yml", body)


def case_folders(home):
    c = f"{home}/.wine/drive_c"
    prefix(f"{home}/.wine")
    word = "programfilesxyz"  # 15 letters: 32,768 spellings
    for n in range(30000):
        name = "".join(ch.upper() if n >> k & 1 else ch for k, ch in enumerate(word))
        os.makedirs(f"{c}/{name}")


def fifos(home):
    prefix(f"{home}/.wine")
    c = f"{home}/.wine/drive_c"
    for path in (f"{home}/.config/heroic/config.json",
                 f"{home}/.config/heroic/GamesConfig/a.json",
                 f"{home}/.config/lutris/games/a.yml",
                 f"{home}/.local/share/bottles/data.yml",
                 f"{home}/.local/share/Steam/steamapps/libraryfolders.vdf",
                 f"{home}/.wine/user.reg",
                 f"{home}/.wine/system.reg",
                 f"{c}/Program Files (x86)/Steam/steamapps/libraryfolders.vdf",
                 f"{c}/ProgramData/Riot Games/RiotClientInstalls.json",
                 f"{c}/ProgramData/Epic/EpicGamesLauncher/Data/Manifests/a.item"):
        os.makedirs(os.path.dirname(path), exist_ok=True)
        os.mkfifo(path)


def deep(home):
    n = MIB // 2 - 8
    write(f"{home}/.config/heroic/config.json", "[" * n + "]" * n)
    write(f"{home}/.config/heroic/GamesConfig/deep.json", '{"a":' + "[" * (n - 4) + "]" * (n - 4) + "}")
    write(f"{home}/.config/lutris/games/deep.yml", "game: " + "[" * (MIB - 16))
    write(f"{home}/.local/share/bottles/data.yml", "- " * (MIB // 2 - 1))


def main():
    home, case = sys.argv[1], sys.argv[2]
    count = int(sys.argv[3]) if len(sys.argv) > 3 else 1000
    os.makedirs(home, exist_ok=True)
    builders = {
        "empty": lambda: None,
        "realistic": lambda: realistic(home, count),
        "lutris-view": lambda: lutris_view(home),
        "heroic-wide": lambda: heroic_wide(home),
        "drive-c": lambda: drive_c(home, count),
        "lutris-yaml": lambda: lutris_yaml(home),
        "case-folders": lambda: case_folders(home),
        "fifos": lambda: fifos(home),
        "deep": lambda: deep(home),
    }
    builders[case]()


if __name__ == "__main__":
    main()
