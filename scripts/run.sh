#!/usr/bin/env bash
# Installs what building and running need (Debian 12), builds the program's bundle, the sample host beside it
# and the signing tool in a release build of their own (build/run: no tests, no benchmarks), and starts the
# program. Without a display it runs the program on a virtual X server (Xvfb) with the Plank dock beside it
# on a session bus of their own, saves pictures of the main window and of the whole screen to files whose
# paths it prints, and keeps running until interrupted.
# JOBS sets the number of parallel build jobs (default: one per processor).
set -euo pipefail
cd "$(dirname "$0")/.."

build=build/run
program="$build/bundles/Orvane Companion.app/Contents/MacOS/orvane-companion"
screenshot_tool="$build/tools/screenshot/orvane-screenshot"

has_display() { [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; }

scripts/install-deps.sh run
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DOVC_BUILD_TESTS=OFF -DOVC_BUILD_BENCHMARKS=OFF >/dev/null
# The program, the sample host signed by the signing tool, and the trust store in the program's bundle.
targets=(orvane-companion orvane_host_signed ovc_fixtures)
has_display || targets+=(orvane-screenshot)
cmake --build "$build" -j "${JOBS:-$(nproc)}" --target "${targets[@]}"

if has_display; then
    exec "$program" "$@"
fi

run_dir=$(mktemp -d "${TMPDIR:-/tmp}/orvane-companion-run.XXXXXX")
xvfb_pid=""
program_pid=""
plank_pid=""
bus_pid=""
stop() {
    trap - EXIT INT TERM
    [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null && wait "$program_pid" 2>/dev/null
    [ -n "$plank_pid" ] && kill "$plank_pid" 2>/dev/null && wait "$plank_pid" 2>/dev/null
    [ -n "$bus_pid" ] && kill "$bus_pid" 2>/dev/null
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

# A dock to show the folders' launchers in: Plank, on a session bus of its own shared with the program.
eval "$(dbus-launch --sh-syntax)"
bus_pid="$DBUS_SESSION_BUS_PID"
plank >"$run_dir/plank.log" 2>&1 &
plank_pid=$!
for _ in $(seq 300); do
    dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.NameHasOwner string:net.launchpad.plank 2>/dev/null | grep -q "boolean true" && break
    kill -0 "$plank_pid" 2>/dev/null || { echo "Plank did not start; see $run_dir/plank.log" >&2; plank_pid=""; break; }
    sleep 0.1
done

"$program" "$@" &
program_pid=$!

# The program ends at once, with status 0, when it already runs for this library: that one comes forward.
window=""
for _ in $(seq 1200); do
    window=$(xdotool search --onlyvisible --pid "$program_pid" 2>/dev/null | head -n 1 || true)
    [ -n "$window" ] && break
    if ! kill -0 "$program_pid" 2>/dev/null; then
        set +e
        wait "$program_pid"
        status=$?
        program_pid=""
        if [ "$status" -eq 0 ]; then
            echo "Orvane Companion already runs for this library; its window was brought to the front."
        else
            echo "The program ended with status $status before it showed a window" >&2
        fi
        exit "$status"
    fi
    sleep 0.1
done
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
screen="$run_dir/screen.png"
if "$screenshot_tool" "$(xwininfo -root | sed -n 's/.*Window id: \(0x[0-9a-f]*\).*/\1/p')" "$screen"; then
    echo "Screenshot of the whole screen, with the dock: $screen"
else
    echo "Could not save a screenshot of the whole screen" >&2
fi
echo "Running; press Ctrl+C to stop."

set +e
wait "$program_pid"
status=$?
program_pid=""
exit "$status"
