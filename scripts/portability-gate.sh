#!/usr/bin/env bash
# The portability gate: compiles every translation unit above src/platform (and their tests, the sample host
# and the gallery) with clang, syntax only, against a C library whose Linux- and glibc-only names are
# poisoned (scripts/portability/macos-poison.h), and fails on any use of one and on any include of a
# Linux-only header from our own files. The compile flags come from the build's compile_commands.json.
#
# The standard library is libstdc++: Debian 12's libc++ (14) lacks the C++20 ranges algorithms the code uses
# (std::ranges::find, copy_if, sort ...), which Apple's libc++ has; Qt's headers themselves compile with it,
# and the gate checks that too.
#
# usage: scripts/portability-gate.sh [--build build/default] [--jobs 8]
set -euo pipefail
cd "$(dirname "$0")/.."

# Qt's headers against libc++, as macOS compiles them.
qt_include=$(sed -n -E 's/.*-isystem ([^ ]*qt6) .*/\1/;T;p;q' build/default/compile_commands.json 2>/dev/null || true)
if [ -z "$qt_include" ]; then
    echo "portability gate: build/default/compile_commands.json is missing; configure the build first" >&2
    exit 1
fi
probe=$(mktemp "${TMPDIR:-/tmp}/portability-probe.XXXXXX.cpp")
trap 'rm -f "$probe"' EXIT
printf '#include <QtCore>\n#include <QtGui>\n#include <QtWidgets>\n#include <QtNetwork>\n#include <span>\n' >"$probe"
if ! clang++ -fsyntax-only -std=c++20 -stdlib=libc++ -fPIC -isystem "$qt_include" \
        -isystem "$qt_include/QtCore" -isystem "$qt_include/QtGui" -isystem "$qt_include/QtWidgets" \
        -isystem "$qt_include/QtNetwork" -isystem /usr/lib/x86_64-linux-gnu/qt6/mkspecs/linux-g++ "$probe"; then
    echo "portability gate: Qt's headers do not compile against libc++" >&2
    exit 1
fi

exec python3 scripts/portability/gate.py "$@"
