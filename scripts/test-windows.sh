#!/usr/bin/env bash
# Builds the command core, `zephion --invoke` and the unit tests for 64-bit Windows with
# mingw-w64 and runs them under wine64 in a private Wine prefix: the unit tests, then the
# native commands against real Windows-side fixtures (files on the prefix's C: drive, Wine
# processes, Winsock, a TLS server on 127.0.0.1:2999, the prefix's registry). Closes with
# "N passed, N failed".
set -uo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD
BUILD=$ROOT/build-windows
WINE=/usr/lib/wine/wine64

bash scripts/install-deps.sh --windows || exit 1
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake \
  -DCMAKE_BUILD_TYPE=Release -DZEPHION_WERROR="${WERROR:-ON}" >/dev/null || exit 1
cmake --build "$BUILD" -j "$(nproc)" || exit 1

export WINEPREFIX=$BUILD/wine-prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
rm -rf "$WINEPREFIX"
"$WINE" wineboot --init >/dev/null 2>&1
WORK=$(mktemp -d)
cleanup() {
  [ -n "${TLS_PID:-}" ] && kill "$TLS_PID" 2>/dev/null
  [ -n "${GAME_PID:-}" ] && kill "$GAME_PID" 2>/dev/null
  "$WINE"server -k 2>/dev/null || wineserver -k 2>/dev/null
  rm -rf "$WORK"
}
trap cleanup EXIT

passed=0
failed=0
check() {  # check NAME EXPECTED ACTUAL
  if [ "$2" == "$3" ]; then
    passed=$((passed + 1))
    echo "ok   $1"
  else
    failed=$((failed + 1))
    printf 'FAIL %s\n  expected: %s\n  actual:   %s\n' "$1" "$2" "$3"
  fi
}
zephion() { "$WINE" "$BUILD/zephion.exe" "$@"; }

echo "=== unit tests under wine64"
ctest --test-dir "$BUILD" --output-on-failure --output-junit "$BUILD/windows-unit.xml"
unit_rc=$?
unit_total=$(grep -o 'tests="[0-9]*"' "$BUILD/windows-unit.xml" | head -1 | grep -o '[0-9]*')
unit_failed=$(grep -o 'failures="[0-9]*"' "$BUILD/windows-unit.xml" | head -1 | grep -o '[0-9]*')
passed=$((passed + ${unit_total:-0} - ${unit_failed:-0}))
failed=$((failed + ${unit_failed:-0}))
[ $unit_rc -ne 0 ] && [ "${unit_failed:-0}" -eq 0 ] && failed=$((failed + 1))

echo "=== native commands under wine64"
DRIVE_C=$WINEPREFIX/drive_c
STEAM="$DRIVE_C/Program Files (x86)/Steam/steamapps"
mkdir -p "$STEAM" "$DRIVE_C/ProgramData/Riot Games" "$DRIVE_C/Games/SteamLibrary/steamapps"
printf '"libraryfolders"\n{\n\t"1"\n\t{\n\t\t"path"\t\t"c:\\\\games\\\\steamlibrary"\n\t}\n}\n' \
  >"$STEAM/libraryfolders.vdf"
printf '"AppState"\n{\n\t"appid"\t\t"730"\n\t"StateFlags"\t\t"4"\n}\n' >"$STEAM/appmanifest_730.acf"
printf '"AppState"\n{\n\t"appid"\t\t"1172470"\n\t"StateFlags"\t\t"4"\n}\n' \
  >"$DRIVE_C/Games/SteamLibrary/steamapps/appmanifest_1172470.acf"
printf '{"associated_client": {"C:/Riot Games/League_Of_Legends/": "x"}}' \
  >"$DRIVE_C/ProgramData/Riot Games/RiotClientInstalls.json"
check "scan finds the games on the prefix's C: drive, case-insensitively" '["cs2","apex","lol"]' \
  "$(zephion --invoke scan_installed_games '{"targets":[]}' | tr -d '\r')"

cp "$BUILD/tests/win_idle_program.exe" "$DRIVE_C/cs2.exe"
"$WINE" 'C:\cs2.exe' &
GAME_PID=$!
seen=""
for _ in $(seq 50); do
  seen=$(zephion --invoke detect_running_games '{"games":[{"id":"lol","executable":"League of Legends.exe"},{"id":"cs2","executable":"cs2.exe"}]}' | tr -d '\r')
  [ "$seen" == '["cs2"]' ] && break
  sleep 0.2
done
check "detector sees a running Wine process named cs2.exe" '["cs2"]' "$seen"
kill "$GAME_PID" 2>/dev/null
wait "$GAME_PID" 2>/dev/null
GAME_PID=""

# The listener prints its port, answers one redirect over Winsock, prints the event.
zephion --invoke start_auth_listener '{"expectedState":"st-w1"}' >"$WORK/listener.out" 2>&1 &
LISTENER_PID=$!
port=""
for _ in $(seq 150); do
  port=$(head -1 "$WORK/listener.out" | tr -d '\r')
  [[ "$port" =~ ^[0-9]+$ ]] && break
  sleep 0.2
done
page=$(curl -s --max-time 10 "http://127.0.0.1:$port/callback?state=st-w1&code=c-42")
wait "$LISTENER_PID" 2>/dev/null
event=$(sed -n 2p "$WORK/listener.out")
check "listener answers the browser over Winsock" "yes" "$(grep -q '<html' <<<"$page" && echo yes)"
check "listener event reaches the command line" \
  '{"event":"zephi_auth_callback","payload":{"code":"c-42","token":null,"state":"st-w1","error":null}}' \
  "$(echo "$event" | tr -d '\r')"

# A League stand-in: a test CA, a server certificate from it, and files at the API's paths.
openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=Zephion Test Root" \
  -keyout "$WORK/ca.key" -out "$WORK/ca.pem" 2>/dev/null
openssl req -newkey rsa:2048 -nodes -subj "/CN=127.0.0.1" -keyout "$WORK/leaf.key" \
  -out "$WORK/leaf.csr" 2>/dev/null
printf 'subjectAltName=IP:127.0.0.1\n' >"$WORK/ext.cnf"
openssl x509 -req -in "$WORK/leaf.csr" -CA "$WORK/ca.pem" -CAkey "$WORK/ca.key" \
  -CAcreateserial -days 2 -extfile "$WORK/ext.cnf" -out "$WORK/leaf.pem" 2>/dev/null
mkdir -p "$WORK/www/liveclientdata"
echo '{"gameTime": 95.5, "gameMode": "CLASSIC"}' >"$WORK/www/liveclientdata/gamestats"
echo '{"riotId": "Ana#EUW"}' >"$WORK/www/liveclientdata/activeplayer"
echo '{"Events": [{"EventName": "GameEnd", "Result": "Win"}]}' >"$WORK/www/liveclientdata/eventdata"
echo '[{"riotId": "Ana#EUW", "championName": "Annie", "level": 9, "scores": {"kills": 5, "deaths": 2, "assists": 7, "creepScore": 143}}]' \
  >"$WORK/www/liveclientdata/playerlist"
python3 tests/windows/league_stand_in.py "$WORK/www" "$WORK/leaf.pem" "$WORK/leaf.key" &
TLS_PID=$!
for _ in $(seq 50); do
  (exec 3<>/dev/tcp/127.0.0.1/2999) 2>/dev/null && break
  sleep 0.1
done
check "probe reads a live match through WinHTTP, trusting only the configured root" \
  '{"is_in_game":true,"game_time":95.5,"player_name":"Ana#EUW","game_mode":"CLASSIC","is_victory":true,"is_defeat":false,"kills":5,"deaths":2,"assists":7,"creep_score":143,"current_gold":null,"level":9,"champion":"Annie","match_phase":"ended"}' \
  "$(ZEPHION_LEAGUE_CA="Z:${WORK//\//\\}\\ca.pem" zephion --invoke check_league_live_game | tr -d '\r')"
check "probe refuses the same server under the built-in Riot root" \
  '{"is_in_game":false,"game_time":0.0,"player_name":null,"game_mode":null,"is_victory":false,"is_defeat":false,"kills":0,"deaths":0,"assists":0,"creep_score":null,"current_gold":null,"level":null,"champion":null,"match_phase":null}' \
  "$(zephion --invoke check_league_live_game | tr -d '\r')"

# The settings that act on the system: the Run key in the prefix's registry, the engine's file.
run_entry() {
  "$WINE" reg query 'HKCU\Software\Microsoft\Windows\CurrentVersion\Run' /v Zephion 2>/dev/null |
    tr -d '\r' | sed -n 's/^ *Zephion *REG_SZ *//p'
}
zephion --invoke set_autostart '{"enabled":true,"minimized":true}' >/dev/null
check "autostart writes the quoted program path to the Run key" \
  "\"Z:${BUILD//\//\\}\\zephion.exe\" --minimized" "$(run_entry)"
zephion --invoke set_autostart '{"enabled":false,"minimized":false}' >/dev/null
check "autostart off removes the Run key's value" "" "$(run_entry)"
ZEPHION_DATA_DIR="Z:${WORK//\//\\}" zephion --invoke set_hardware_acceleration '{"enabled":false}' \
  >/dev/null
check "hardware acceleration off is kept in the data folder for the next start" \
  "hardware_acceleration=false" "$(cat "$WORK/engine.conf" 2>/dev/null)"

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
