#!/usr/bin/env bash
# Installs what the build needs (Debian 12), builds the program's bundle and the sample host beside it,
# and starts the program. Without a display it runs the program on a virtual X server (Xvfb), saves a
# picture of the main window to a file whose path it prints, and keeps running until interrupted.
# JOBS sets the number of parallel build jobs (default: one per processor).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
cmake --preset default >/dev/null
cmake --build --preset default -j "${JOBS:-$(nproc)}"

program="build/default/bundles/Orvane Companion.app/Contents/MacOS/orvane-companion"
screenshot_tool="build/default/tools/screenshot/orvane-screenshot"

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
    exec "$program" "$@"
fi

run_dir=$(mktemp -d "${TMPDIR:-/tmp}/orvane-companion-run.XXXXXX")
xvfb_pid=""
program_pid=""
stop() {
    trap - EXIT INT TERM
    [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null && wait "$program_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
    true
}
trap stop EXIT
trap 'stop; exit 130' INT
trap 'stop; exit 143' TERM

# Xvfb picks a free display and writes its number once it accepts clients.
Xvfb -displayfd 3 -screen 0 1600x1200x24 -nolisten tcp 3>"$run_dir/display" >"$run_dir/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 600); do
    [ -s "$run_dir/display" ] && break
    kill -0 "$xvfb_pid" 2>/dev/null || { echo "Xvfb did not start; see $run_dir/xvfb.log" >&2; exit 1; }
    sleep 0.1
done
[ -s "$run_dir/display" ] || { echo "Xvfb did not start in time" >&2; exit 1; }
export DISPLAY=":$(head -n 1 "$run_dir/display")"
echo "No display found: running on the virtual display $DISPLAY"

"$program" "$@" &
program_pid=$!

window=$(timeout 120 xdotool search --sync --onlyvisible --pid "$program_pid" 2>/dev/null | head -n 1 || true)
if [ -z "$window" ]; then
    echo "The program showed no window" >&2
    exit 1
fi
picture="$run_dir/main-window.png"
if "$screenshot_tool" "$window" "$picture"; then
    echo "Screenshot of the main window: $picture"
else
    echo "Could not save a screenshot of the main window" >&2
fi
echo "Running; press Ctrl+C to stop."

set +e
wait "$program_pid"
status=$?
program_pid=""
exit "$status"
