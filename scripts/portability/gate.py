#!/usr/bin/env python3
"""The portability gate: every translation unit above the platform layer must compile against a C library
that lacks the Linux and glibc names macOS lacks. See scripts/portability-gate.sh."""

import argparse
import concurrent.futures
import json
import os
import re
import shlex
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.dirname(os.path.dirname(HERE))

# What is checked: the layers above src/platform (src/base too, which every layer uses), their tests, the
# sample host and the gallery. src/platform, its tests and the stand-in signing tool are this system's own.
CHECKED = (
    "src/base/", "src/model/", "src/dockapps/", "src/update/", "src/store/", "src/ui/", "src/app/",
    "tests/support/", "tests/base/", "tests/model/", "tests/dockapps/", "tests/update/", "tests/store/",
    "tests/appearance/", "tests/editor/", "tests/window/", "tools/host/", "tools/gallery/", "tools/screenshot/",
)

# Headers macOS does not have. The C library's own headers include some of them; only an include from our
# own files counts.
LINUX_HEADERS = re.compile(
    r"/(linux|asm|asm-generic)/[^/]+|"
    r"/sys/(inotify|epoll|signalfd|eventfd|timerfd|prctl|sendfile|vfs|statfs|sysinfo|fsuid|personality|"
    r"sysmacros|fanotify|auxv|klog|xattr)\.h$|"
    r"/(mntent|malloc|features|error|argp|execinfo|gshadow|shadow|utmpx?)\.h$")
# xattr.h, execinfo.h and utmpx.h exist on macOS under the same name but declare other functions; malloc.h
# and features.h do not exist there at all.

POISON_ERROR = "attempt to use a poisoned identifier"
DIAGNOSTIC = re.compile(r"^(?P<file>[^:\n]+):(?P<line>\d+):(?P<column>\d+): (?P<kind>error|fatal error): (?P<text>.*)$")
IDENTIFIER = re.compile(r"[A-Za-z_][A-Za-z0-9_]*")


def relative(path):
    path = os.path.realpath(path)
    if path.startswith(SOURCE + os.sep):
        return path[len(SOURCE) + 1:]
    return None


def clang_command(entry, compiler, stdlib):
    """The build's command for the file, made into a syntax-only clang run with the poison forced in."""
    arguments = entry.get("arguments") or shlex.split(entry["command"])
    kept = []
    skip_next = False
    for argument in arguments[1:]:
        if skip_next:
            skip_next = False
            continue
        if argument in ("-o", "-MF", "-MT", "-MQ", "-c"):
            skip_next = argument != "-c"
            continue
        if argument in ("-MD", "-MMD", "-Werror", "-fcoroutines") or argument.startswith("-W"):
            continue
        if argument.startswith("-fsanitize") or argument == entry["file"]:
            continue
        kept.append(argument)
    return ([compiler, "-fsyntax-only", "-std=c++20", "-stdlib=" + stdlib, "-w", "-H", "-ferror-limit=0",
             "-include", os.path.join(HERE, "macos-poison.h")] + kept + [entry["file"]])


def identifier_at(file, line, column):
    try:
        with open(file, encoding="utf-8", errors="replace") as source:
            text = source.readlines()[line - 1]
    except (OSError, IndexError):
        return "?"
    match = IDENTIFIER.match(text, column - 1)
    return match.group(0) if match else "?"


def check(entry, compiler, stdlib):
    """Findings of one translation unit: (file, what, detail) triples."""
    command = clang_command(entry, compiler, stdlib)
    run = subprocess.run(command, cwd=entry["directory"], stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                         text=True, errors="replace")
    findings = []
    stack = [entry["file"]]
    other_errors = []
    fatal = False
    for text in run.stderr.splitlines():
        if text.startswith(".") and " " in text:
            dots, header = text.split(" ", 1)
            if set(dots) != {"."}:
                continue
            depth = len(dots)
            del stack[depth:]
            includer = relative(stack[-1]) if stack else None
            stack.append(header)
            if includer and LINUX_HEADERS.search(os.path.normpath(header)):
                findings.append((includer, "includes", os.path.normpath(header)))
            continue
        match = DIAGNOSTIC.match(text)
        if not match:
            continue
        file = os.path.join(entry["directory"], match["file"])
        shown = relative(file) or file
        if match["text"] == POISON_ERROR:
            findings.append((shown, "uses", identifier_at(file, int(match["line"]), int(match["column"]))))
        elif match["kind"] == "fatal error":
            fatal = True
            findings.append((relative(entry["file"]) or entry["file"], "cannot be read to its end:", match["text"]))
        else:
            other_errors.append(f"{shown}:{match['line']}: {match['text']}")
    if run.returncode != 0 and not findings and not other_errors and not fatal:
        findings.append((relative(entry["file"]) or entry["file"], "cannot be read:", "clang failed silently"))
    return findings, other_errors


def read_allowances(path):
    allowed = {}
    if not os.path.exists(path):
        return allowed
    with open(path, encoding="utf-8") as lines:
        for number, line in enumerate(lines, 1):
            line = line.split("#", 1)[0].strip()
            if line:
                file, name = line.split()
                allowed[(file, name)] = number
    return allowed


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--build", default=os.path.join(SOURCE, "build", "default"))
    parser.add_argument("--jobs", type=int, default=8)
    parser.add_argument("--compiler", default="clang++")
    parser.add_argument("--stdlib", default="libstdc++")
    parser.add_argument("--only", default="", help="check only the files whose path starts with this")
    options = parser.parse_args()

    database = os.path.join(options.build, "compile_commands.json")
    if not os.path.exists(database):
        sys.exit(f"portability gate: {database} is missing; configure the build first (cmake --preset default)")
    with open(database, encoding="utf-8") as file:
        entries = [entry for entry in json.load(file)
                   if (relative(entry["file"]) or "").startswith(CHECKED)
                   and (relative(entry["file"]) or "").startswith(options.only)]
    if not entries:
        sys.exit("portability gate: no translation unit to check in " + database)

    started = time.monotonic()
    findings = set()
    # Errors of this clang's own (Debian's clang 14 lacks some C++20 that GCC and Apple's clang have: lambdas
    # that capture structured bindings, ranges over some Qt iterators). Clang reads on past them, so the file
    # is still checked to its end; they are shown, not counted.
    unportable_toolchain = {}
    with concurrent.futures.ThreadPoolExecutor(max_workers=options.jobs) as pool:
        for entry, (result, errors) in zip(entries, pool.map(lambda e: check(e, options.compiler, options.stdlib),
                                                               entries)):
            findings.update(result)
            if errors:
                unportable_toolchain[relative(entry["file"])] = errors

    allowances_file = os.path.join(HERE, "allowances.txt")
    allowances = read_allowances(allowances_file)
    failures = []
    used = set()
    for file, what, detail in sorted(findings):
        key = (file, detail)
        if key in allowances:
            used.add(key)
            continue
        failures.append(f"  {file} {what} {detail}")
    for key, number in sorted(allowances.items()):
        if key not in used and key[0].startswith(options.only):
            failures.append(f"  allowances.txt:{number}: {key[0]} no longer uses {key[1]}: remove the line")

    seconds = time.monotonic() - started
    for file, errors in sorted(unportable_toolchain.items()):
        print(f"portability gate: note: {file}: {len(errors)} error(s) of this clang alone, first: {errors[0]}")
    print(f"portability gate: {len(entries)} translation units in {seconds:.0f} s, "
          f"{len(used)} allowed use(s) waiting for their seam")
    if failures:
        print("portability gate: not portable to macOS:\n" + "\n".join(failures))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
