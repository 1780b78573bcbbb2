#!/usr/bin/python3
"""The shipped catalogues against the sources: each refreshed with the real lupdate, the way the README says to
update it, into a temporary copy. A text new in the sources comes back unfinished, a text the sources no
longer have comes back vanished; either fails here, as does a translation that loses an argument."""

import glob
import os
import re
import shutil
import subprocess
import tempfile
import unittest
import xml.etree.ElementTree as ElementTree

LUPDATE = os.environ.get("OVC_LUPDATE", "lupdate")
SOURCE_DIR = os.environ["OVC_SOURCE_DIR"]
CONTEXT = "OrvaneCompanion"
# %1…%99, and the counted number of a plural text.
PLACEHOLDER = re.compile(r"%(?:L?n|[1-9][0-9]?)")
# Plural forms a language has, as lrelease counts them.
NUMERUS_FORMS = {"de": 2}
# Texts a language writes as English does: names, and words it shares.
SAME_AS_ENGLISH = {
    "de": {"Orvane", "Orvane Companion", "OK", "Version %1", "Orange", "Gold", "Terminal", "Person",
           "2 × 2", "3 × 3", "4 × 4"},
}


def refreshed(catalogue, src, directory):
    """The catalogue as lupdate leaves it after reading every source under src; obsolete texts kept."""
    copy = os.path.join(directory, os.path.basename(catalogue))
    shutil.copyfile(catalogue, copy)
    result = subprocess.run([LUPDATE, "-locations", "none", "-I", src, src, "-ts", copy],
                            capture_output=True, text=True, cwd=directory)
    if result.returncode != 0:
        raise AssertionError("lupdate failed:\n" + result.stdout + result.stderr)
    return ElementTree.parse(copy).getroot()


def forms(translation):
    numerus = translation.findall("numerusform")
    return [form.text or "" for form in numerus] if numerus else [translation.text or ""]


def problems_of(catalogue, src):
    """What is wrong with the catalogue for the sources under src, by kind, each with the texts concerned."""
    problems = {"outside the one context": [], "new or untranslated": [], "no longer in the sources": [],
                "arguments that differ from the source's": [], "a wrong number of plural forms": [],
                "left in English": []}
    with tempfile.TemporaryDirectory() as directory:
        root = refreshed(catalogue, src, directory)
    language = root.get("language", "").split("_")[0]
    for context in root.iter("context"):
        name = context.findtext("name")
        for message in context.iter("message"):
            source = message.findtext("source")
            translation = message.find("translation")
            kind = translation.get("type")
            if name != CONTEXT:
                problems["outside the one context"].append(source)
            if kind == "unfinished":
                problems["new or untranslated"].append(source)
                continue
            if kind in ("vanished", "obsolete"):
                problems["no longer in the sources"].append(source)
                continue
            wanted = sorted(PLACEHOLDER.findall(source))
            if any(sorted(PLACEHOLDER.findall(form)) != wanted or not form.strip() for form in forms(translation)):
                problems["arguments that differ from the source's"].append(source)
            if message.get("numerus") == "yes" and len(forms(translation)) != NUMERUS_FORMS.get(language):
                problems["a wrong number of plural forms"].append(source)
            if source in forms(translation) and source not in SAME_AS_ENGLISH.get(language, set()):
                problems["left in English"].append(source)
    return problems


def catalogues():
    return sorted(glob.glob(os.path.join(SOURCE_DIR, "translations", "orvane-companion_*.ts")))


class CatalogueTest(unittest.TestCase):
    def test_every_catalogue_is_complete_for_the_sources(self):
        self.assertTrue(catalogues(), "no catalogue shipped")
        for catalogue in catalogues():
            with self.subTest(catalogue=os.path.basename(catalogue)):
                for problem, sources in problems_of(catalogue, os.path.join(SOURCE_DIR, "src")).items():
                    self.assertEqual(sources, [], f"texts {problem}: run the update_translations target (README) "
                                                  "and translate them")

    def test_changed_sources_are_caught(self):
        """Guards against a check that reads the sources wrongly and so finds nothing new or gone."""
        with tempfile.TemporaryDirectory() as directory:
            src = os.path.join(directory, "src")
            shutil.copytree(os.path.join(SOURCE_DIR, "src"), src)
            os.remove(os.path.join(src, "ui", "window", "OrvaneMissingBanner.cpp"))
            with open(os.path.join(src, "ui", "window", "NewText.cpp"), "w", encoding="utf-8") as added:
                added.write('#include "base/Localized.h"\n'
                            'QString newText() { return Localized::tr("A text nobody has translated"); }\n'
                            'QString otherContext() { return QCoreApplication::translate("Other", "Cancel"); }\n')
            problems = problems_of(catalogues()[0], src)
        self.assertEqual(problems["new or untranslated"], ["A text nobody has translated", "Cancel"])
        self.assertEqual(problems["outside the one context"], ["Cancel"])
        self.assertEqual(sorted(problems["no longer in the sources"]),
                         ["Install Orvane first. Companion needs it to generate and launch Dock folders.",
                          "Orvane not found"])


if __name__ == "__main__":
    unittest.main()
