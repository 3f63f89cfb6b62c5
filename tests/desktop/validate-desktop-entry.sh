#!/bin/sh
# desktop-file-validate FILE, where the one complaint of validators older than 0.27 (Debian 12)
# is dropped: they predate the entry format's SingleMainWindow key and call it unknown.
# Every other message fails the test.
out=$("$1" "$2" 2>&1)
rest=$(printf '%s\n' "$out" | grep -v 'key "SingleMainWindow" in group "Desktop Entry", but keys extending' | grep .)
if [ -n "$rest" ]; then
  printf '%s\n' "$rest"
  exit 1
fi
exit 0
