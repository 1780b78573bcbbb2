#!/usr/bin/python3
"""End-to-end tests: the real program under Xvfb, read and driven through the accessibility tree."""

import json
import os
import re
import unittest
import uuid
import xml.etree.ElementTree as ElementTree

import companion_session
from companion_session import CompanionSession, wait_until
from feed_server import FeedServer


def setUpModule():
    companion_session.start_desktop()


def tearDownModule():
    companion_session.stop_desktop()


def library_json(*names):
    folders = [{"id": str(uuid.uuid4()).upper(), "name": name, "items": []} for name in names]
    return {"folders": folders, "selectedFolderID": folders[0]["id"] if folders else str(uuid.uuid4()).upper()}


GERMAN_CATALOGUE = os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, os.pardir, "translations",
                                "orvane-companion_de.ts")


def english_only_texts():
    """The catalogue's English texts that German writes differently, as patterns: an argument stands for any text,
    a counted number for digits; with and without the menus' mnemonic marks."""
    patterns = []
    for message in ElementTree.parse(GERMAN_CATALOGUE).getroot().iter("message"):
        source = message.findtext("source")
        translation = message.find("translation")
        forms = [form.text for form in translation.findall("numerusform")] or [translation.text]
        if all(form == source for form in forms):
            continue
        for text in {source, source.replace("&", "")}:
            pattern = re.sub(r"%L?n", "[0-9]+", re.sub(r"%[1-9]", ".*", re.escape(text)))
            patterns.append(re.compile(pattern, re.S))
    return patterns


def write_library(session, library):
    """Writes the library file as another program would: a temporary file renamed over the real one."""
    os.makedirs(os.path.dirname(session.library_path), exist_ok=True)
    temporary = session.library_path + ".incoming"
    with open(temporary, "w", encoding="utf-8") as file:
        json.dump(library, file)
    os.replace(temporary, session.library_path)


class WindowTest(unittest.TestCase):
    def open(self, library=None, environment=None, prepare=None):
        def setup(session):
            if library is not None:
                write_library(session, library)
            if prepare:
                prepare(session)
        session = CompanionSession(extra_environment=environment, prepare=setup)
        self.addCleanup(session.close)
        # CTest shows a test's output only when it fails.
        self.addCleanup(lambda: print("program output:\n" + session.program_log()[-4000:]))
        session.main_window()
        return session

    def row(self, session, name):
        return session.wait_for(companion_session.pyatspi.ROLE_LIST_ITEM, name)

    def button(self, session, text, root=None):
        return session.wait_for(companion_session.pyatspi.ROLE_PUSH_BUTTON, text, root=root)

    def test_ctrl_n_adds_a_folder_and_writes_the_library(self):
        session = self.open()
        # A fresh library stands in with one folder until something is saved.
        first = self.row(session, "Dock Folder 1")
        wait_until(lambda: first.getState().contains(companion_session.pyatspi.STATE_SELECTED),
                   what="the first folder to be selected")
        session.key("ctrl+n")
        second = self.row(session, "Dock Folder 2")

        wait_until(lambda: session.folder_names_in_library() == ["Dock Folder 1", "Dock Folder 2"],
                   what="the library file with both folders")
        # The command, unlike the toolbar button, leaves the selection where it was.
        self.assertTrue(self.row(session, "Dock Folder 1").getState().contains(companion_session.pyatspi.STATE_SELECTED))
        self.assertFalse(second.getState().contains(companion_session.pyatspi.STATE_SELECTED))
        with open(session.library_path, encoding="utf-8") as file:
            library = json.load(file)
        self.assertEqual(set(library), {"folders", "selectedFolderID"})
        for folder in library["folders"]:
            self.assertEqual(set(folder), {"id", "name", "items"})
            self.assertEqual(folder["items"], [])
            uuid.UUID(folder["id"])
        self.assertNotEqual(library["folders"][0]["id"], library["folders"][1]["id"])

    def test_a_library_written_from_outside_appears_in_the_sidebar(self):
        session = self.open(library=library_json("Kept"))
        self.row(session, "Kept")
        changed = session.library()
        changed["folders"].append({"id": str(uuid.uuid4()).upper(), "name": "Written Outside", "items": []})
        write_library(session, changed)
        self.row(session, "Written Outside")
        self.row(session, "Kept")

    def test_rename_and_show_in_dock_start_one_dock_app_under_the_new_name(self):
        session = self.open(library=library_json("Before"))
        session.select_row(self.row(session, "Before"))
        session.press(self.button(session, "Show in Dock"))
        wait_until(lambda: len(session.dock_app_processes("Before")) == 1, what="the Dock app under the old name")

        field = wait_until(lambda: self.name_field(session, "Before"), what="the editor's name field")
        session.click(field)
        wait_until(lambda: field.getState().contains(companion_session.pyatspi.STATE_FOCUSED),
                   what="the name field to take the focus")
        session.key("ctrl+a")
        session.type_text("After Rename")
        wait_until(lambda: session.text_of(field) == "After Rename", what="the typed name")
        session.press(self.button(session, "Update Dock"))

        wait_until(lambda: len(session.dock_app_processes("After Rename")) == 1 and
                   not session.dock_app_processes("Before"),
                   what="one Dock app process, under the new name only")
        self.assertEqual(session.folder_names_in_library(), ["After Rename"])
        wait_until(lambda: not os.path.exists(os.path.join(session.dock_app_directory, "Before.app")),
                   what="the old Dock app to be removed")
        self.row(session, "After Rename")
        self.assertEqual(len(session.dock_app_processes("After Rename")), 1)

    def test_the_first_show_in_dock_in_an_empty_home_outlasts_a_restart(self):
        session = self.open()
        session.select_row(self.row(session, "Dock Folder 1"))
        session.press(self.button(session, "Show in Dock"))
        wait_until(lambda: len(session.dock_app_processes("Dock Folder 1")) == 1, what="the first folder's Dock app")
        wait_until(lambda: session.folder_names_in_library() == ["Dock Folder 1"],
                   what="the library file with the first folder")
        folder_id = session.library()["folders"][0]["id"]
        bundle = os.path.join(session.dock_app_directory, "Dock Folder 1.app")

        session.restart()
        session.main_window()
        self.row(session, "Dock Folder 1")
        # The start-up clean-up would have taken the Dock app of a folder the file did not hold.
        self.button(session, "Update Dock")
        self.assertEqual([folder["id"] for folder in session.library()["folders"]], [folder_id])
        self.assertTrue(os.path.isdir(bundle))
        self.assertTrue(os.path.exists(session.launcher_path(folder_id)))

    def name_field(self, session, text):
        for field in session.find_all(companion_session.pyatspi.ROLE_TEXT):
            if session.text_of(field) == text and field.getState().contains(companion_session.pyatspi.STATE_EDITABLE):
                return field
        return None

    def test_add_apps_picks_a_desktop_entry_and_the_folder_shows_it(self):
        def desktop_entry(session):
            # The desktop's applications come from a data directory of the test's own.
            data = os.path.join(session.home, "data")
            os.makedirs(os.path.join(data, "applications"))
            with open(os.path.join(data, "applications", "org.example.Scribble.desktop"), "w") as entry:
                entry.write("[Desktop Entry]\nType=Application\nName=Scribble Pad\nExec=true\n")
            session.extra_environment["XDG_DATA_DIRS"] = data

        session = self.open(library=library_json("Tools"), prepare=desktop_entry)
        session.select_row(self.row(session, "Tools"))
        session.press(self.button(session, "Add Apps"))
        pick = session.wait_for(companion_session.pyatspi.ROLE_LIST_ITEM, "Scribble Pad")
        session.click(pick)
        wait_until(lambda: pick.getState().contains(companion_session.pyatspi.STATE_SELECTED),
                   what="the application to be picked")
        session.press(self.button(session, "Add 1"))

        session.wait_gone(companion_session.pyatspi.ROLE_LIST_ITEM, "Scribble Pad")
        session.wait_for(None, "Scribble Pad")
        entry = os.path.join(session.home, "data", "applications", "org.example.Scribble.desktop")
        wait_until(lambda: [(item["name"], item["url"]) for item in session.library()["folders"][0]["items"]] ==
                   [("Scribble Pad", "file://" + entry)], what="the library file with the picked entry")

    def test_the_update_banner_appears_for_a_newer_build_and_stays_away_after_closing(self):
        with FeedServer(build=999999, version="9.9") as feed:
            session = self.open(environment={"OVC_UPDATE_FEED_URL": feed.url})
            banner_text = "Orvane Companion 9.9 available"
            session.wait_for(None, banner_text)
            self.assertGreaterEqual(feed.request_count(), 1)
            self.button(session, "Download")
            session.press(self.button(session, "Dismiss Update"))
            session.wait_gone(None, banner_text)
            with open(session.settings_path, encoding="utf-8") as settings:
                self.assertIn("OVC_dismissedUpdateBuild=999999", settings.read())

            # A new start asks the feed again and still offers nothing for the dismissed build.
            requests = feed.request_count()
            session.restart()
            session.main_window()
            wait_until(lambda: feed.request_count() > requests, what="the feed to be asked again")
            self.assertIsNone(session.find(None, banner_text))

    def test_the_error_alert_shows_a_failed_install_and_goes_with_ok(self):
        def block_dock_app_directory(session):
            # A file where the Dock app directory belongs: the install cannot make its folder.
            os.makedirs(os.path.dirname(session.dock_app_directory), exist_ok=True)
            with open(session.dock_app_directory, "w") as blocker:
                blocker.write("not a directory")

        session = self.open(library=library_json("Blocked"), prepare=block_dock_app_directory)
        self.row(session, "Blocked")
        # Qt leaves a tool button's pop-up menu out of the accessibility tree, so the menu is worked with the
        # keys: its first entry is "Add All to Dock".
        session.click(self.button(session, "More"))
        wait_until(lambda: len(session.window_ids()) > 1, what="the menu to open")
        session.key_in_focus("Down", "Return")
        alert = session.wait_for(companion_session.pyatspi.ROLE_ALERT, "Companion Error")
        message = [label for label in session.find_all(companion_session.pyatspi.ROLE_LABEL, root=alert)
                   if session.text_of(label)]
        self.assertTrue(message, "the alert shows the error's text")
        session.press(self.button(session, "OK", root=alert))
        session.wait_gone(companion_session.pyatspi.ROLE_ALERT, "Companion Error")
        self.assertEqual(session.dock_app_processes("Blocked"), [])

    def test_the_window_speaks_german_under_a_german_desktop(self):
        session = self.open(library=library_json("Werkzeuge"), environment={"LANGUAGE": "de", "LANG": "de_DE.UTF-8"})
        session.select_row(self.row(session, "Werkzeuge"))
        self.button(session, "Im Dock anzeigen")
        self.button(session, "Neuer Dock-Ordner")
        english = english_only_texts()
        texts = set()
        for accessible in session.find_all():
            try:
                texts.update(text for text in (accessible.name, accessible.description, session.text_of(accessible))
                             if text)
            except Exception:  # the tree changes under our feet
                continue
        found = sorted(text for text in texts if any(pattern.fullmatch(text) for pattern in english))
        self.assertEqual(found, [], "English in the German window")
        # The accessible texts seen are German ones, not merely no text at all.
        self.assertTrue({"Dock-Ordner", "Mehr", "Apps hinzufügen"} <= texts, sorted(texts))


if __name__ == "__main__":
    unittest.main()
