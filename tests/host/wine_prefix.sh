#!/bin/sh
# Creates the Wine prefix the Windows tests run in, once; later runs reuse it.
# Offline and without prompts: WINEDLLOVERRIDES keeps Wine from offering to
# download Mono and Gecko. With a display runner (the third argument, e.g.
# on-display) Wine boots on a display of its own, so its desktop and font
# caches are set up here rather than by the first tests that open windows.
# Either way it returns only once every Wine process of the prefix has ended
# (wineserver -w), so the tests start on a prefix at rest.
set -u
: "${WINEPREFIX:?}"
wine=${1:-wine}
wineserver=${2:-wineserver}
on_display=${3:-}
if [ -f "$WINEPREFIX/system.reg" ] && [ -f "$WINEPREFIX/.vorel-ready" ]; then
  "$wineserver" -w
  echo "wine prefix ready: $WINEPREFIX"
  exit 0
fi
rm -rf "$WINEPREFIX"
mkdir -p "$(dirname "$WINEPREFIX")"
boot="\"\$0\" wineboot -i && \"\$1\" -w"
if [ -n "$on_display" ]; then
  "$on_display" -- sh -c "$boot" "$wine" "$wineserver" || exit 1
else
  sh -c "$boot" "$wine" "$wineserver" || exit 1
fi
[ -f "$WINEPREFIX/system.reg" ] || { echo "wineboot made no prefix" >&2; exit 1; }
touch "$WINEPREFIX/.vorel-ready"
echo "wine prefix created: $WINEPREFIX"
