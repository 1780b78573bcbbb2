# `cpack -G DEB` in a build folder makes a Debian package of the component "companion" (see
# cmake/Install.cmake), laid out under /usr. Its library dependencies come from dpkg-shlibdeps (dpkg-dev).
# Nothing runs at install or removal time: the icon theme's and the desktop entries' caches are updated
# by the triggers of hicolor-icon-theme and desktop-file-utils, so removal leaves nothing behind.
set(CPACK_PACKAGE_NAME "orvane-companion")
set(CPACK_PACKAGE_VENDOR "The Orvane Companion developers")
set(CPACK_PACKAGE_CONTACT "The Orvane Companion developers <companion@orvane.example>")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://orvane.example/companion")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Dock folders of applications, folders and files for Orvane")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "Orvane Companion keeps Dock folders for the Orvane application: named, ordered sets of applications, "
    "folders and files, each with a look of its own and a Dock app that opens it from the Dock.")
set(CPACK_RESOURCE_FILE_LICENSE "${PROJECT_SOURCE_DIR}/LICENSE")
set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_STRIP_FILES ON)
# Only the program: the sample host stays out (see cmake/Install.cmake).
set(CPACK_COMPONENTS_ALL companion)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The build number, so that a later build of the same version is a newer package.
set(CPACK_DEBIAN_PACKAGE_RELEASE "${OVC_BUNDLE_VERSION}")
set(CPACK_DEBIAN_PACKAGE_SECTION "utils")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Opening files and folders goes through xdg-open; pictures other than PNG and JPEG through Qt's plugins (SVG
# icons through its SVG module); the desktop's own file dialogs and colour chooser on GTK desktops through
# its platform theme; Qt's own texts (standard buttons, file dialogs) in the user's language through its catalogues.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
    "xdg-utils, qt6-image-formats-plugins, libqt6svg6, qt6-gtk-platformtheme, qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

include(CPack)
