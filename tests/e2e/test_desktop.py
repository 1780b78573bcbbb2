#!/usr/bin/python3
"""End-to-end tests of Dock apps on the Linux desktop: their launchers, Plank and GNOME Shell's favourites."""

import os
import struct
import subprocess
import unittest

import companion_session
from companion_session import CompanionSession, wait_until
from test_window import library_json, write_library

OTHER_ENTRY = "[Desktop Entry]\nType=Application\nName=Other\nExec=true\n"


def setUpModule():
    companion_session.start_desktop()


def tearDownModule():
    companion_session.stop_desktop()


def png_size(path):
    """Width and height of a PNG file, or None when it is not one."""
    with open(path, "rb") as image:
        header = image.read(24)
    if header[:8] != b"\x89PNG\r\n\x1a\n" or header[12:16] != b"IHDR":
        return None
    return struct.unpack(">II", header[16:24])


class DesktopTest(unittest.TestCase):
    def open(self, library, environment=None, prepare=None):
        def setup(session):
            write_library(session, library)
            if prepare:
                prepare(session)
        session = CompanionSession(extra_environment=environment, prepare=setup)
        self.addCleanup(session.close)
        self.addCleanup(lambda: print("program output:\n" + session.program_log()[-4000:]))
        session.main_window()
        return session

    @staticmethod
    def keep_another_launcher_in_plank(session):
        """A launcher of another application that the user keeps in Plank, there before Plank starts."""
        entry = os.path.join(session.home, ".local", "share", "applications", "org.example.Other.desktop")
        os.makedirs(os.path.dirname(entry), exist_ok=True)
        with open(entry, "w") as file:
            file.write(OTHER_ENTRY)
        os.makedirs(session.plank_launchers_directory, exist_ok=True)
        with open(os.path.join(session.plank_launchers_directory, "org.example.Other.dockitem"), "w") as file:
            file.write("[PlankDockItemPreferences]\nLauncher=file://" + entry + "\n")
        session.start_plank()
        return entry

    def show_in_dock(self, session, name):
        session.select_row(session.wait_for(companion_session.pyatspi.ROLE_LIST_ITEM, name))
        session.press(session.wait_for(companion_session.pyatspi.ROLE_PUSH_BUTTON, "Show in Dock"))
        wait_until(lambda: len(session.dock_app_processes(name)) == 1, what=f"the Dock app of {name!r}")

    def assert_launcher_written(self, session, folder_id):
        entry = session.launcher_path(folder_id)
        validation = subprocess.run(["desktop-file-validate", entry], capture_output=True, text=True)
        self.assertEqual(validation.returncode, 0, validation.stdout + validation.stderr)
        for pixels in (48, 256, 512):
            self.assertEqual(png_size(session.icon_path(folder_id, pixels)), (pixels, pixels))

    def assert_launcher_gone(self, session, folder_id):
        wait_until(lambda: not any(os.path.exists(path) for path in
                                   [session.launcher_path(folder_id)] +
                                   [session.icon_path(folder_id, pixels) for pixels in (48, 256, 512)]),
                   what="the desktop entry and its icons to go")

    def test_show_in_dock_pins_the_launcher_in_plank_and_removing_the_folder_unpins_it(self):
        library = library_json("Pinned", "Kept")
        folder_id = library["folders"][0]["id"]
        other = []
        session = self.open(library, prepare=lambda s: other.append(self.keep_another_launcher_in_plank(s)))
        launcher = session.launcher_path(folder_id)

        self.show_in_dock(session, "Pinned")

        wait_until(lambda: session.plank_launchers() == [other[0], launcher], what="Plank to keep the launcher")
        self.assert_launcher_written(session, folder_id)
        # Its window carries the launcher's class, so that the dock puts it under the launcher.
        pid = session.dock_app_processes("Pinned")[0]
        self.assertEqual(wait_until(lambda: session.window_class(pid), what="the Dock app's window"),
                         session.dock_app_identifier(folder_id))
        if os.environ.get("OVC_E2E_SCREENSHOT_DIR"):
            wait_until(lambda: os.path.getsize(session.icon_path(folder_id, 48)) > 0)
            session.screenshot(os.path.join(os.environ["OVC_E2E_SCREENSHOT_DIR"], "plank-with-launcher.png"))

        # Qt leaves a tool button's pop-up menu out of the accessibility tree: its last entry is "Remove Folder".
        session.click(session.wait_for(companion_session.pyatspi.ROLE_PUSH_BUTTON, "Folder Actions"))
        wait_until(lambda: len(session.window_ids()) > 1, what="the menu to open")
        session.key_in_focus("Down", "Down", "Return")
        session.press(session.wait_for(companion_session.pyatspi.ROLE_PUSH_BUTTON, "Remove Folder"))

        wait_until(lambda: session.plank_launchers() == [other[0]], what="Plank to let go of the launcher only")
        self.assert_launcher_gone(session, folder_id)
        # The Dock app goes first, then the library is written.
        wait_until(lambda: session.folder_names_in_library() == ["Kept"], what="the library without the folder")

    def test_the_clean_up_at_start_unpins_the_launcher_of_a_folder_gone_meanwhile(self):
        library = library_json("Orphan", "Kept")
        folder_id = library["folders"][0]["id"]
        other = []
        session = self.open(library, prepare=lambda s: other.append(self.keep_another_launcher_in_plank(s)))
        self.show_in_dock(session, "Orphan")
        wait_until(lambda: session.launcher_path(folder_id) in (session.plank_launchers() or []),
                   what="Plank to keep the launcher")

        session.quit()
        changed = session.library()
        changed["folders"] = [folder for folder in changed["folders"] if folder["id"] != folder_id]
        write_library(session, changed)
        session.start()
        session.main_window()

        wait_until(lambda: session.plank_launchers() == [other[0]], what="Plank to let go of the launcher only")
        self.assert_launcher_gone(session, folder_id)
        self.assertFalse(os.path.exists(os.path.join(session.dock_app_directory, "Orphan.app")))

    def test_gnome_shell_favourites_get_the_launcher_and_lose_it_with_the_folder(self):
        library = library_json("Favourite", "Kept")
        folder_id = library["folders"][0]["id"]

        def favourites_of_the_user(session):
            os.makedirs(os.path.dirname(session.settings_keyfile), exist_ok=True)
            with open(session.settings_keyfile, "w") as keyfile:
                keyfile.write("[org/gnome/shell]\nfavorite-apps=['org.gnome.Nautilus.desktop', 'firefox-esr.desktop']\n")

        session = self.open(library, prepare=favourites_of_the_user)
        others = ["org.gnome.Nautilus.desktop", "firefox-esr.desktop"]
        launcher_id = session.dock_app_identifier(folder_id) + ".desktop"

        self.show_in_dock(session, "Favourite")
        wait_until(lambda: session.gnome_favorites() == others + [launcher_id], what="the favourite to be added")
        self.assert_launcher_written(session, folder_id)

        # The folder goes as another program rewrites the library: the reload's clean-up takes it out.
        changed = session.library()
        changed["folders"] = [folder for folder in changed["folders"] if folder["id"] != folder_id]
        write_library(session, changed)
        wait_until(lambda: session.gnome_favorites() == others, what="the favourite to be removed, others kept")
        self.assert_launcher_gone(session, folder_id)

    def test_without_a_dock_the_launcher_is_in_the_application_menu_and_nothing_fails(self):
        library = library_json("Menu Only")
        folder_id = library["folders"][0]["id"]
        # No Plank, and settings that nothing keeps: no supported dock at all.
        session = self.open(library, environment={"GSETTINGS_BACKEND": "memory"})

        self.show_in_dock(session, "Menu Only")

        wait_until(lambda: os.path.exists(session.launcher_path(folder_id)), what="the desktop entry")
        self.assert_launcher_written(session, folder_id)
        session.wait_for(companion_session.pyatspi.ROLE_PUSH_BUTTON, "Update Dock")
        self.assertIsNone(session.find(companion_session.pyatspi.ROLE_ALERT, "Companion Error"))


if __name__ == "__main__":
    unittest.main()
