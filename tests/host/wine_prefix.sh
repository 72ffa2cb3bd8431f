#!/bin/sh
# Creates the Wine prefix the Windows tests run in, once; later runs reuse it.
# Offline and without prompts: WINEDLLOVERRIDES keeps Wine from offering to
# download Mono and Gecko. Needs no X display; should this Wine want one,
# the first attempt fails and a virtual display is used instead.
set -u
: "${WINEPREFIX:?}"
wine=${1:-wine}
wineserver=${2:-wineserver}
if [ -f "$WINEPREFIX/system.reg" ] && [ -f "$WINEPREFIX/.vorel-ready" ]; then
  echo "wine prefix ready: $WINEPREFIX"
  exit 0
fi
rm -rf "$WINEPREFIX"
mkdir -p "$(dirname "$WINEPREFIX")"
boot() {
  "$@" "$wine" wineboot -i && "$wineserver" -w
}
if ! boot env || [ ! -f "$WINEPREFIX/system.reg" ]; then
  echo "wineboot without a display failed; trying under xvfb-run" >&2
  rm -rf "$WINEPREFIX"
  boot xvfb-run -a || exit 1
fi
touch "$WINEPREFIX/.vorel-ready"
echo "wine prefix created: $WINEPREFIX"
