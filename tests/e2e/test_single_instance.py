#!/usr/bin/python3
"""End-to-end tests of a second start: the real program under Xvfb, with another X client's window over it."""

import os
import subprocess
import unittest

import companion_session
from companion_session import CompanionSession, program_path, wait_until


def setUpModule():
    companion_session.start_desktop()


def tearDownModule():
    companion_session.stop_desktop()


def stacking_order():
    """The top-level windows of the display, topmost first."""
    tree = subprocess.run(["xwininfo", "-root", "-children"], capture_output=True, text=True, check=True).stdout
    return [int(line.split()[0], 16) for line in tree.splitlines() if line.strip().startswith("0x")]


def active_window():
    """The window the window manager calls active."""
    result = subprocess.run(["xdotool", "getactivewindow"], capture_output=True, text=True)
    return int(result.stdout.strip()) if result.returncode == 0 and result.stdout.strip() else None


def window_manager_runs():
    result = subprocess.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], capture_output=True, text=True)
    return result.returncode == 0 and "window id" in result.stdout


def focused_window():
    result = subprocess.run(["xdotool", "getwindowfocus"], capture_output=True, text=True)
    return int(result.stdout.strip()) if result.returncode == 0 and result.stdout.strip() else None


class SingleInstanceTest(unittest.TestCase):
    def start_second(self, session, startup_id):
        environment = session.environment()
        # What a launcher hands to the program it starts.
        environment["DESKTOP_STARTUP_ID"] = startup_id
        return subprocess.run([program_path()], env=environment, cwd=session.home, capture_output=True, text=True,
                              timeout=60)

    def cover(self, session, activate=False):
        """Puts another client's window over the program's and gives it the keyboard."""
        cover = subprocess.Popen(["xmessage", "-geometry", "1600x1200+0+0", "a window over the program"],
                                 env=session.environment(), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.addCleanup(lambda: (cover.kill(), cover.wait()))
        # xmessage does not name its process on its window; it is the only one of its class on this display.
        window = wait_until(lambda: subprocess.run(["xdotool", "search", "--onlyvisible", "--class", "Xmessage"],
                                                   capture_output=True, text=True).stdout.split(),
                            what="the covering window")[0]
        if activate:
            subprocess.run(["xdotool", "windowactivate", "--sync", window], check=True)
        else:
            subprocess.run(["xdotool", "windowraise", window], check=True)
            subprocess.run(["xdotool", "windowfocus", "--sync", window], check=True)
        return int(window)

    def test_a_second_start_brings_the_running_window_forward_and_ends_with_success(self):
        session = CompanionSession()
        self.addCleanup(session.close)
        self.addCleanup(lambda: print("program output:\n" + session.program_log()[-4000:]))
        session.main_window()
        windows = [int(window) for window in wait_until(session.window_ids, what="the program's X window")]
        cover = self.cover(session)
        stacking = stacking_order()
        self.assertLess(stacking.index(cover), min(stacking.index(w) for w in windows if w in stacking))
        self.assertEqual(focused_window(), cover)

        second = self.start_second(session, f"e2e-launcher-{os.getpid()}_TIME0")
        self.assertEqual(second.returncode, 0, second.stdout + second.stderr)

        wait_until(lambda: focused_window() in windows, what="the program's window to take the keyboard")
        order = stacking_order()
        shown = [w for w in windows if w in order]
        self.assertTrue(shown)
        self.assertLess(min(order.index(w) for w in shown), order.index(cover),
                        "the program's window is over the other one")
        # The first instance runs on with its one window.
        self.assertIsNone(session.process.poll())
        self.assertEqual(sorted(int(w) for w in session.window_ids()), sorted(windows))
        self.assertEqual(len(session.find_all(companion_session.pyatspi.ROLE_FRAME)), 1)

    def test_a_second_start_is_made_active_by_the_window_manager(self):
        session = CompanionSession()
        self.addCleanup(session.close)
        self.addCleanup(lambda: print("program output:\n" + session.program_log()[-4000:]))
        session.main_window()
        windows = [int(window) for window in wait_until(session.window_ids, what="the program's X window")]
        # A window manager with its stock settings, which takes over the windows already shown.
        manager = subprocess.Popen(["openbox", "--sm-disable"], env=session.environment(),
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.addCleanup(lambda: (manager.terminate(), manager.wait()))
        wait_until(window_manager_runs, what="the window manager")
        cover = self.cover(session, activate=True)
        self.assertEqual(active_window(), cover)

        startup_id = f"e2e-launcher-{os.getpid()}_TIME0"
        second = self.start_second(session, startup_id)
        self.assertEqual(second.returncode, 0, second.stdout + second.stderr)

        active = wait_until(lambda: active_window() in windows and active_window(),
                            what="the window manager to make the program's window active")
        # The window tells the window manager which launch it answered.
        startup = subprocess.run(["xprop", "-id", str(active), "_NET_STARTUP_ID"], capture_output=True, text=True)
        self.assertIn(f'"{startup_id}"', startup.stdout)
        self.assertIsNone(session.process.poll())
        self.assertEqual(len(session.find_all(companion_session.pyatspi.ROLE_FRAME)), 1)


if __name__ == "__main__":
    unittest.main()
