#!/usr/bin/python3
"""The build's installed tree and Debian package, checked as a packager checks them: the real `cmake --install`
into a temporary prefix, the real `cpack -G DEB`, and the validators of desktop-file-utils and appstream."""

import os
import subprocess
import tempfile
import unittest

BUILD = os.environ["OVC_BUILD_DIR"]
CMAKE = os.environ.get("OVC_CMAKE", "cmake")
CPACK = os.environ.get("OVC_CPACK", "cpack")

APP_ID = "example.orvane.companion"
BUNDLE = "lib/orvane-companion/Orvane Companion.app"
PROGRAM = BUNDLE + "/Contents/MacOS/orvane-companion"
SIGNING_TOOL = BUNDLE + "/Contents/Helpers/codesign"
ICON_SIZES = [16, 22, 24, 32, 48, 64, 128, 256, 512]


def cache_value(name):
    with open(os.path.join(BUILD, "CMakeCache.txt"), encoding="utf-8") as cache:
        for line in cache:
            key, _, value = line.rstrip("\n").partition("=")
            if key.split(":")[0] == name:
                return value
    raise KeyError(name)


def expected_files():
    """Every file and link the program's install lays out, relative to the prefix."""
    font = "MaterialIcons-Regular.ttf"
    team = cache_value("OVC_EXPECTED_TEAM_ID")
    files = {
        "bin/orvane-companion",
        PROGRAM,
        SIGNING_TOOL,
        BUNDLE + "/Contents/Info.plist",
        BUNDLE + "/Contents/Resources/" + font,
        BUNDLE + f"/Contents/Resources/codesign-trust/{team}.pub",
        f"share/applications/{APP_ID}.desktop",
        f"share/metainfo/{APP_ID}.metainfo.xml",
        f"share/icons/hicolor/scalable/apps/{APP_ID}.svg",
        "share/doc/orvane-companion/copyright",
        "share/doc/orvane-companion/MaterialIcons-LICENSE",
        "share/doc/orvane-companion/MaterialIcons-NOTICE",
    }
    files.update(f"share/icons/hicolor/{size}x{size}/apps/{APP_ID}.png" for size in ICON_SIZES)
    return files


def run(command, **options):
    result = subprocess.run(command, capture_output=True, text=True, **options)
    if result.returncode != 0:
        raise AssertionError(f"{command} failed ({result.returncode}):\n{result.stdout}\n{result.stderr}")
    return result


def files_below(root):
    found = set()
    for directory, subdirectories, names in os.walk(root):
        for name in names + [d for d in subdirectories if os.path.islink(os.path.join(directory, d))]:
            found.add(os.path.relpath(os.path.join(directory, name), root))
    return found


def environment_without_display():
    environment = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
    environment["QT_QPA_PLATFORM"] = "xcb"
    return environment


class InstalledTreeTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.scratch = tempfile.TemporaryDirectory(prefix="ovc-install-")
        # A prefix with a space, like the bundle's own name, and nowhere near the build tree.
        cls.prefix = os.path.join(cls.scratch.name, "some prefix")
        run([CMAKE, "--install", BUILD, "--prefix", cls.prefix])

    @classmethod
    def tearDownClass(cls):
        cls.scratch.cleanup()

    def path(self, relative):
        return os.path.join(self.prefix, relative)

    def test_the_install_lays_out_the_bundle_launcher_and_desktop_files_and_nothing_else(self):
        self.assertEqual(files_below(self.prefix), expected_files())
        for executable in (PROGRAM, SIGNING_TOOL):
            self.assertTrue(os.access(self.path(executable), os.X_OK), executable)

    def test_the_launcher_is_a_relative_link_to_the_bundles_executable(self):
        launcher = self.path("bin/orvane-companion")
        self.assertTrue(os.path.islink(launcher))
        self.assertFalse(os.path.isabs(os.readlink(launcher)))
        self.assertEqual(os.path.realpath(launcher), os.path.realpath(self.path(PROGRAM)))

    def test_the_installed_program_starts_from_the_launcher(self):
        result = run([self.path("bin/orvane-companion"), "--version"], env=environment_without_display(),
                     timeout=60)
        self.assertRegex(result.stdout, r"^Orvane Companion \S+ \(build \S+\)\n$")

    def test_no_installed_program_looks_for_libraries_in_the_build_tree(self):
        for executable in (PROGRAM, SIGNING_TOOL):
            dynamic = run(["readelf", "--dynamic", self.path(executable)]).stdout
            paths = [line for line in dynamic.splitlines() if "RPATH" in line or "RUNPATH" in line]
            self.assertFalse([line for line in paths if BUILD in line or "build" in line], paths)

    def test_the_installed_signing_tool_trusts_the_team_through_the_bundles_trust_store(self):
        team_signed = os.path.join(BUILD, "bundles", "team-signed", "Orvane.app")
        if not os.path.isdir(team_signed):
            self.skipTest("the build has no private team key, so no team-signed host")
        environment = {k: v for k, v in os.environ.items() if k != "OVC_CODESIGN_TRUST_DIR"}
        run([self.path(SIGNING_TOOL), "--verify", "--deep", "--strict", team_signed], env=environment)
        details = run([self.path(SIGNING_TOOL), "-dvvv", team_signed], env=environment)
        self.assertIn("TeamIdentifier=" + cache_value("OVC_EXPECTED_TEAM_ID"), details.stdout + details.stderr)

    def test_the_desktop_entry_is_valid_and_names_the_launcher_and_the_icon(self):
        entry = self.path(f"share/applications/{APP_ID}.desktop")
        run(["desktop-file-validate", entry])
        with open(entry, encoding="utf-8") as file:
            lines = file.read().splitlines()
        self.assertIn("Exec=orvane-companion", lines)
        self.assertIn(f"Icon={APP_ID}", lines)

    def test_the_metainfo_is_valid_and_launches_the_desktop_entry(self):
        metainfo = self.path(f"share/metainfo/{APP_ID}.metainfo.xml")
        run(["appstreamcli", "validate", "--pedantic", "--no-net", "--explain", metainfo])
        with open(metainfo, encoding="utf-8") as file:
            text = file.read()
        self.assertIn(f'<launchable type="desktop-id">{APP_ID}.desktop</launchable>', text)
        self.assertIn(f'<release version="{cache_value("CMAKE_PROJECT_VERSION")}"', text)

    def test_the_sample_host_installs_only_on_request_beside_the_bundle(self):
        with tempfile.TemporaryDirectory(prefix="ovc-install-host-") as prefix:
            run([CMAKE, "--install", BUILD, "--prefix", prefix, "--component", "sample-host"])
            installed = files_below(prefix)
            self.assertTrue(installed)
            self.assertTrue(all(path.startswith("lib/orvane-companion/Orvane.app/") for path in installed), installed)
            # Still as the build signed it.
            run([self.path(SIGNING_TOOL), "--verify", "--deep", "--strict",
                 os.path.join(prefix, "lib/orvane-companion/Orvane.app")])


class DebianPackageTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.scratch = tempfile.TemporaryDirectory(prefix="ovc-package-")
        run([CPACK, "--config", os.path.join(BUILD, "CPackConfig.cmake"), "-G", "DEB", "-B", cls.scratch.name],
            cwd=BUILD)
        packages = [name for name in os.listdir(cls.scratch.name) if name.endswith(".deb")]
        if len(packages) != 1:
            raise AssertionError(f"expected one package, found {packages}")
        cls.package = os.path.join(cls.scratch.name, packages[0])

    @classmethod
    def tearDownClass(cls):
        cls.scratch.cleanup()

    def field(self, name):
        return run(["dpkg-deb", "--field", self.package, name]).stdout.strip()

    def contents(self):
        """(mode, owner, path, link target) of every entry of the data archive."""
        entries = []
        for line in run(["dpkg-deb", "--contents", self.package]).stdout.splitlines():
            # "drwxr-xr-x root/root 0 2026-01-01 00:00 ./usr/bin/x -> target"
            parts = line.split(None, 5)
            path, _, target = parts[5].partition(" -> ")
            entries.append((parts[0], parts[1], path, target))
        return entries

    def test_the_package_holds_the_installed_tree_under_usr_and_nothing_else(self):
        files = {path[len("./usr/"):] for mode, _, path, _ in self.contents() if not mode.startswith("d")}
        self.assertEqual(files, expected_files())
        self.assertTrue(all(path.startswith("./usr/") for _, _, path, _ in self.contents() if path != "./"))

    def test_every_entry_belongs_to_root(self):
        self.assertEqual({owner for _, owner, _, _ in self.contents()}, {"root/root"})

    def test_the_launcher_link_survives_packaging(self):
        links = {path: target for mode, _, path, target in self.contents() if mode.startswith("l")}
        self.assertEqual(links, {"./usr/bin/orvane-companion":
                                 "../lib/orvane-companion/Orvane Companion.app/Contents/MacOS/orvane-companion"})

    def test_the_control_data_name_the_version_build_and_the_libraries_it_needs(self):
        self.assertEqual(self.field("Package"), "orvane-companion")
        self.assertEqual(self.field("Version"),
                         f'{cache_value("CMAKE_PROJECT_VERSION")}-{cache_value("OVC_BUNDLE_VERSION")}')
        self.assertEqual(self.field("Architecture"), run(["dpkg", "--print-architecture"]).stdout.strip())
        depends = {entry.split()[0] for entry in self.field("Depends").split(", ")}
        for library in ("libc6", "libqt6core6", "libqt6gui6", "libqt6widgets6", "libqt6network6", "libssl3",
                        "libplist3", "libheif1"):
            self.assertIn(library, depends)

    def test_nothing_runs_at_install_or_removal(self):
        listing = subprocess.run(f'dpkg-deb --ctrl-tarfile "{self.package}" | tar -t', shell=True,
                                 capture_output=True, text=True, check=True).stdout.split()
        self.assertEqual(sorted(name.lstrip("./") for name in listing if name not in ("./", ".")),
                         ["control", "md5sums"])


if __name__ == "__main__":
    unittest.main()
