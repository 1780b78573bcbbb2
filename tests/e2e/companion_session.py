"""Runs the real program under Xvfb in a temporary HOME and reads it through the accessibility tree.

A test module calls start_desktop() once (an X server and the accessibility bus on the private D-Bus
session bus the test was started in, see tests/e2e/CMakeLists.txt) and then opens one CompanionSession
per test: a fresh HOME, the program started from its bundle, and every process that ran with that HOME
ended when the session closes.
"""

import json
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import urllib.parse

# Generous: the CI machine has two cores shared with the rest of the suite.
TIMEOUT = 90.0
POLL = 0.1

_desktop = None
pyatspi = None


def bundle_root():
    root = os.environ.get("OVC_BUNDLE_ROOT")
    if not root:
        raise RuntimeError("OVC_BUNDLE_ROOT names the build's bundles directory")
    return root


def program_path():
    return os.path.join(bundle_root(), "Orvane Companion.app", "Contents", "MacOS", "orvane-companion")


def wait_until(predicate, timeout=TIMEOUT, what="a condition"):
    """Polls predicate until it returns something true; returns that value or raises after timeout."""
    deadline = time.monotonic() + timeout
    last_error = None
    while True:
        try:
            value = predicate()
            if value:
                return value
        except Exception as error:  # the tree changes under our feet while the window rebuilds
            last_error = error
        if time.monotonic() > deadline:
            detail = f" (last error: {last_error!r})" if last_error else ""
            raise AssertionError(f"timed out waiting for {what}{detail}")
        time.sleep(POLL)


class Desktop:
    """An X server and the accessibility bus, for the lifetime of one test module."""

    def __init__(self):
        if "DBUS_SESSION_BUS_ADDRESS" not in os.environ:
            raise RuntimeError("run under dbus-run-session, so that the tests have a bus of their own")
        self.processes = []
        self.xvfb_log = tempfile.NamedTemporaryFile(prefix="ovc-e2e-xvfb-", suffix=".log")
        self.xvfb = None
        self.ensure_display()
        # The bus launcher registers org.a11y.Bus on our session bus; the registry starts on the
        # accessibility bus it opens.
        self.processes.append(subprocess.Popen(
            ["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"],
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
        wait_until(self._bus_ready, what="the accessibility bus")

    def ensure_display(self):
        """Starts an X server unless the current one still answers. A server counts only once a client has
        talked to it; one that ends before that, or later, is replaced."""
        if self.xvfb is not None and self.xvfb.poll() is None and self._display_answers(self.display):
            return
        if self.xvfb is not None:
            print(f"the X server on {self.display} ended (status {self.xvfb.poll()}); starting another",
                  file=sys.stderr)
            if self.xvfb.poll() is None:
                self.xvfb.kill()
            self.xvfb.wait()
            self.processes.remove(self.xvfb)
            self.xvfb = None
        for _ in range(5):
            xvfb, display = self._start_xvfb()
            if display and wait_until(lambda: xvfb.poll() is not None or self._display_answers(display),
                                      what="the X server") and xvfb.poll() is None:
                self.xvfb = xvfb
                self.processes.append(xvfb)
                self.display = display
                os.environ["DISPLAY"] = display
                os.environ.pop("WAYLAND_DISPLAY", None)
                return
            xvfb.wait()
        self.xvfb_log.seek(0)
        raise RuntimeError("Xvfb did not start: " + self.xvfb_log.read().decode(errors="replace"))

    def describe_display(self):
        alive = self.xvfb is not None and self.xvfb.poll() is None
        return f"X server on {self.display}: {'running' if alive else 'ended'}, " \
               f"{'answering' if self._display_answers(self.display) else 'not answering'}"

    def _start_xvfb(self):
        read_end, write_end = os.pipe()
        xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1600x1200x24", "-nolisten", "tcp"],
            pass_fds=[write_end], stdout=subprocess.DEVNULL, stderr=self.xvfb_log)
        os.close(write_end)
        with os.fdopen(read_end) as displays:
            number = displays.readline().strip()
        return xvfb, (":" + number if number else None)

    @staticmethod
    def _display_answers(display):
        return subprocess.run(["xdpyinfo", "-display", display], stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL).returncode == 0

    @staticmethod
    def _bus_ready():
        # Asked of the bus itself, so that the question does not start a second launcher.
        result = subprocess.run(
            ["dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus", "/org/freedesktop/DBus",
             "org.freedesktop.DBus.NameHasOwner", "string:org.a11y.Bus"], capture_output=True, text=True)
        return result.returncode == 0 and "boolean true" in result.stdout

    def close(self):
        for process in reversed(self.processes):
            if process.poll() is None:
                process.terminate()
                try:
                    process.wait(timeout=30)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()
        self.processes = []


def start_desktop():
    global _desktop, pyatspi
    if _desktop is None:
        _desktop = Desktop()
        import pyatspi as module  # only now: it connects to the accessibility bus on import
        pyatspi = module
    return _desktop


def stop_desktop():
    global _desktop
    if _desktop is not None:
        _desktop.close()
        _desktop = None


def processes_with_home(home):
    """Pids of the processes whose environment names this HOME (the program and everything it started)."""
    wanted = b"HOME=" + os.fsencode(home)
    found = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit() or int(entry) == os.getpid():
            continue
        try:
            with open(f"/proc/{entry}/environ", "rb") as environ:
                if wanted in environ.read().split(b"\0"):
                    found.append(int(entry))
        except OSError:
            continue
    return found


def process_environment(pid):
    try:
        with open(f"/proc/{pid}/environ", "rb") as environ:
            entries = environ.read().split(b"\0")
    except OSError:
        return {}
    values = {}
    for entry in entries:
        name, _, value = entry.partition(b"=")
        if name:
            values[os.fsdecode(name)] = os.fsdecode(value)
    return values


def is_zombie(pid):
    try:
        with open(f"/proc/{pid}/stat") as stat:
            return stat.read().rpartition(")")[2].split()[0] == "Z"
    except OSError:
        return True


class CompanionSession:
    """The program in a fresh temporary HOME, with the sample host beside it."""

    def __init__(self, extra_environment=None, prepare=None):
        start_desktop()
        self.home = tempfile.mkdtemp(prefix="ovc-e2e-")
        self.extra_environment = extra_environment or {}
        self.process = None
        # Other programs of the session (a dock), ended before it ends.
        self.helpers = []
        self.log_path = os.path.join(self.home, "program.log")
        if prepare:
            prepare(self)
        self.start()

    # Paths of the temporary HOME
    @property
    def library_path(self):
        return os.path.join(self.home, ".local", "share", "Orvane", "Orvane.json")

    @property
    def dock_app_directory(self):
        return os.path.join(self.home, "Applications", "Orvane")

    @property
    def settings_path(self):
        return os.path.join(self.home, ".config", "Orvane", "Orvane Companion.conf")

    def environment(self):
        environment = {
            key: value for key, value in os.environ.items()
            if not key.startswith(("XDG_", "QT_", "OVC_")) and key not in ("HOME", "TMPDIR")
            and key not in ("LANGUAGE", "LC_ALL", "LC_MESSAGES")
        }
        runtime = os.path.join(self.home, ".runtime")
        os.makedirs(runtime, mode=0o700, exist_ok=True)
        environment.update({
            "HOME": self.home,
            # The program's own language, English, unless a test asks for another.
            "LANG": "C.UTF-8",
            "TMPDIR": os.path.join(self.home, "tmp"),
            "XDG_RUNTIME_DIR": runtime,
            "QT_QPA_PLATFORM": "xcb",
            # Settings (GNOME Shell's favourites, Plank's own) go to a file in this HOME: the settings service
            # of the test's bus would write into the real HOME of whoever runs the tests.
            "GSETTINGS_BACKEND": "keyfile",
            "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1",
            "QT_ACCESSIBILITY": "1",
            "NO_AT_BRIDGE": "0",
        })
        os.makedirs(environment["TMPDIR"], exist_ok=True)
        environment.update(self.extra_environment)
        return environment

    def start(self):
        _desktop.ensure_display()
        with open(self.log_path, "ab") as log:
            self.process = subprocess.Popen([program_path()], env=self.environment(), cwd=self.home,
                                            stdout=log, stderr=subprocess.STDOUT, start_new_session=True)
        self._application = None

    def quit(self):
        """Ends the program (SIGTERM, then SIGKILL) and waits for it."""
        if self.process and self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(timeout=30)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        self._application = None

    def restart(self):
        self.quit()
        self.start()

    def close(self):
        self.quit()
        for helper in self.helpers:
            if helper.poll() is None:
                helper.terminate()
            try:
                helper.wait(timeout=30)
            except subprocess.TimeoutExpired:
                helper.kill()
                helper.wait()
        # Dock apps run detached from the program; everything that carries our HOME goes.
        for sig in (signal.SIGTERM, signal.SIGKILL):
            for pid in processes_with_home(self.home):
                try:
                    os.kill(pid, sig)
                except ProcessLookupError:
                    pass
            try:
                wait_until(lambda: all(is_zombie(pid) for pid in processes_with_home(self.home)), timeout=30,
                           what="the session's processes to end")
                break
            except AssertionError:
                continue
        shutil.rmtree(self.home, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    def program_log(self):
        try:
            with open(self.log_path, errors="replace") as log:
                return log.read()
        except OSError:
            return ""

    # The library file
    def library(self):
        with open(self.library_path, encoding="utf-8") as file:
            return json.load(file)

    def folder_names_in_library(self):
        try:
            return [folder["name"] for folder in self.library()["folders"]]
        except (OSError, ValueError, KeyError, TypeError):
            return None

    # Launchers of Dock apps, and the desktop's docks
    @staticmethod
    def dock_app_identifier(folder_id):
        return "qv.Orvane.folder." + folder_id.lower().replace("-", "")

    def launcher_path(self, folder_id):
        return os.path.join(self.home, ".local", "share", "applications",
                            self.dock_app_identifier(folder_id) + ".desktop")

    def icon_path(self, folder_id, pixels):
        return os.path.join(self.home, ".local", "share", "icons", "hicolor", f"{pixels}x{pixels}", "apps",
                            self.dock_app_identifier(folder_id) + ".png")

    @property
    def plank_launchers_directory(self):
        return os.path.join(self.home, ".config", "plank", "dock1", "launchers")

    @property
    def settings_keyfile(self):
        return os.path.join(self.home, ".config", "glib-2.0", "settings", "keyfile")

    def start_plank(self):
        """Starts Plank on the test's display and bus with this HOME; it ends with the session."""
        _desktop.ensure_display()
        log = open(os.path.join(self.home, "plank.log"), "ab")
        plank = subprocess.Popen(["plank"], env=self.environment(), cwd=self.home, stdout=log,
                                 stderr=subprocess.STDOUT, start_new_session=True)
        log.close()
        self.helpers.append(plank)
        # It answers on the bus a moment before it has read its launchers.
        wait_until(lambda: plank.poll() is None and self.plank_launchers(), what="Plank on the bus with its launchers")
        return plank

    @staticmethod
    def plank_launchers():
        """The launcher files Plank keeps, asked of the running dock; None while it does not answer."""
        result = subprocess.run(
            ["dbus-send", "--session", "--print-reply", "--dest=net.launchpad.plank", "/net/launchpad/plank/dock1",
             "net.launchpad.plank.Items.GetPersistentApplications"], capture_output=True, text=True)
        if result.returncode != 0:
            return None
        uris = [line.strip()[len('string "'):-1] for line in result.stdout.splitlines()
                if line.strip().startswith('string "')]
        return [urllib.parse.unquote(urllib.parse.urlparse(uri).path) for uri in uris]

    def gnome_favorites(self):
        """GNOME Shell's favourites as the keyfile settings backend keeps them; None when not written."""
        try:
            with open(self.settings_keyfile, encoding="utf-8") as keyfile:
                text = keyfile.read()
        except OSError:
            return None
        section = re.search(r"^\[org/gnome/shell\]$(.*?)(?=^\[|\Z)", text, re.M | re.S)
        value = section and re.search(r"^favorite-apps=(.*)$", section.group(1), re.M)
        return re.findall(r"'([^']*)'", value.group(1)) if value else None

    def window_class(self, pid):
        """The class part of WM_CLASS of the process's visible window."""
        windows = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(pid)], capture_output=True,
                                 text=True).stdout.split()
        if not windows:
            return None
        text = subprocess.run(["xprop", "-id", windows[0], "WM_CLASS"], capture_output=True, text=True).stdout
        names = re.findall(r'"([^"]*)"', text)
        return names[1] if len(names) == 2 else None

    def screenshot(self, path):
        """A picture of the whole screen, with the repository's screenshot tool."""
        tool = os.path.join(bundle_root(), os.pardir, "tools", "screenshot", "orvane-screenshot")
        root = subprocess.run(["xwininfo", "-root"], capture_output=True, text=True).stdout
        window = re.search(r"Window id: (0x[0-9a-f]+)", root).group(1)
        subprocess.run([tool, window, path], check=True, env=self.environment())

    # Dock app processes
    def dock_app_processes(self, name):
        """Pids of the running Dock app copies whose bundle is "<name>.app" in the Dock app directory."""
        bundle = os.path.realpath(os.path.join(self.dock_app_directory, name + ".app"))
        pids = []
        for pid in processes_with_home(self.home):
            if pid == self.process.pid or is_zombie(pid):
                continue
            if process_environment(pid).get("OVC_BUNDLE_PATH") == bundle:
                pids.append(pid)
        return pids

    # The accessibility tree
    def application(self):
        """The program's accessible application, found by its process id."""
        if self._application is not None:
            return self._application

        starts = [1]

        def find():
            if self.process.poll() is not None:
                log = self.program_log()
                # Now and then, with several servers starting side by side, a first connection to a server that
                # answers others is refused; the program has done nothing yet, so it is started again.
                if "could not connect to display" in log and starts[0] < 3:
                    print(f"the program could not reach {_desktop.describe_display()}; starting it again",
                          file=sys.stderr)
                    starts[0] += 1
                    self.start()
                    return None
                raise AssertionError(f"the program ended ({_desktop.describe_display()}):\n" + log)
            desktop = pyatspi.Registry.getDesktop(0)
            for index in range(desktop.childCount):
                application = desktop.getChildAtIndex(index)
                try:
                    if application is not None and application.get_process_id() == self.process.pid:
                        return application
                except Exception:
                    continue
            return None

        self._application = wait_until(find, what="the program on the accessibility bus")
        return self._application

    def main_window(self):
        def find():
            application = self.application()
            for index in range(application.childCount):
                window = application.getChildAtIndex(index)
                if window is not None and window.getState().contains(pyatspi.STATE_SHOWING):
                    return window
            return None
        return wait_until(find, what="the main window")

    def find_all(self, role=None, name=None, root=None, showing_only=True):
        """Every accessible below root (the application by default) with this role and name."""
        root = root if root is not None else self.application()
        root.clearCache()  # cached names and children lag behind a window that keeps changing
        found = []
        stack = [root]
        while stack:
            node = stack.pop()
            if node is None:
                continue
            try:
                states = node.getState()
                if showing_only and node is not root and not states.contains(pyatspi.STATE_SHOWING):
                    continue
                if (role is None or node.getRole() == role) and (name is None or node.name == name):
                    found.append(node)
                children = [node.getChildAtIndex(i) for i in range(node.childCount)]
            except Exception:
                continue
            stack.extend(reversed(children))
        return found

    def find(self, role=None, name=None, root=None):
        matches = self.find_all(role, name, root)
        return matches[0] if matches else None

    def wait_for(self, role=None, name=None, root=None, timeout=TIMEOUT):
        what = f"{pyatspi.Role(role) if role is not None else 'an accessible'} named {name!r}"
        return wait_until(lambda: self.find(role, name, root), timeout=timeout, what=what)

    def wait_gone(self, role=None, name=None, root=None, timeout=TIMEOUT):
        what = f"{name!r} to go"
        wait_until(lambda: self.find(role, name, root) is None, timeout=timeout, what=what)

    @staticmethod
    def press(accessible):
        """Runs the accessible's default action, as a screen reader's activate command does."""
        action = accessible.queryAction()
        names = [action.getName(i) for i in range(action.nActions)]
        for preferred in ("Press", "press", "click", "SetFocus", "Toggle"):
            if preferred in names:
                action.doAction(names.index(preferred))
                return
        action.doAction(0)

    @staticmethod
    def text_of(accessible):
        try:
            text = accessible.queryText()
            return text.getText(0, text.characterCount)
        except NotImplementedError:
            return accessible.name

    def select_row(self, row):
        """Selects a list row by clicking it."""
        self.click(row)
        wait_until(lambda: row.getState().contains(pyatspi.STATE_SELECTED), what=f"{row.name!r} to be selected")

    # Keys through xdotool, into the program's focused window
    def window_ids(self):
        result = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(self.process.pid)],
                                capture_output=True, text=True)
        return [line for line in result.stdout.split() if line]

    def bring_to_front(self):
        """Raises the program's windows over the Dock apps' and gives the main one the keyboard (there is no
        window manager to do either)."""
        windows = wait_until(self.window_ids, what="the program's X window")
        for window in windows:
            subprocess.run(["xdotool", "windowraise", window], check=True)
        subprocess.run(["xdotool", "windowfocus", "--sync", windows[0]], check=True)

    def key(self, *keys):
        self.bring_to_front()
        subprocess.run(["xdotool", "key", "--clearmodifiers", *keys], check=True)

    def key_in_focus(self, *keys):
        """Keys for whatever has the keyboard now (an open menu, say)."""
        subprocess.run(["xdotool", "key", "--clearmodifiers", *keys], check=True)

    def click(self, accessible):
        """Clicks the middle of the accessible with the pointer, as a user does."""
        extents = accessible.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        if extents.width <= 0 or extents.height <= 0:
            raise AssertionError(f"{accessible.name!r} has no area to click")
        x, y = extents.x + extents.width // 2, extents.y + extents.height // 2
        self.bring_to_front()
        subprocess.run(["xdotool", "mousemove", "--sync", str(x), str(y), "click", "1"], check=True)

    def type_text(self, text):
        subprocess.run(["xdotool", "type", "--delay", "20", text], check=True)
