# `cmake --install <build> --prefix <P>` lays the program out under any prefix:
#   P/lib/orvane-companion/Orvane Companion.app   the bundle, as the build lays it out: Contents/Info.plist,
#                                                 MacOS/ the program, Helpers/ the signing tool, Resources/
#                                                 the trust store and the symbol font
#   P/bin/orvane-companion                        a relative link to the bundle's executable; the program
#                                                 finds its bundle from its executable's real path
#   P/share/applications, metainfo, icons/hicolor the desktop entry, AppStream metadata and icons
#   P/share/doc/orvane-companion/copyright        the licence
# Everything above is the component "companion", which the package holds. The sample host, a stand-in for
# the host application (a product of its own that the package must not bring along), is the component
# "sample-host", left out unless asked for: `cmake --install <build> --component sample-host`.
include(GNUInstallDirs)

set(OVC_INSTALL_BUNDLE_PARENT "lib/orvane-companion" CACHE STRING
    "Folder under the prefix that holds the program's bundle (and the sample host, when installed)")
# The program's target (src/app), and the signing tool's, which the build puts into Contents/Helpers.
set(program orvane-companion)
set(OVC_SIGNING_TOOL_TARGET ovc_signing_tool)

set(bundle "${OVC_INSTALL_BUNDLE_PARENT}/Orvane Companion.app")

# The libraries come from the system; a library from elsewhere (a Qt of its own, say) is found again
# through the installed programs' run path.
set_target_properties(${program} ${OVC_SIGNING_TOOL_TARGET} PROPERTIES INSTALL_RPATH_USE_LINK_PATH ON)

install(TARGETS ${program} RUNTIME DESTINATION "${bundle}/Contents/MacOS" COMPONENT companion)
install(TARGETS ${OVC_SIGNING_TOOL_TARGET} RUNTIME DESTINATION "${bundle}/Contents/Helpers" COMPONENT companion)
install(FILES "${OVC_APP_BUNDLE}/Contents/Info.plist" DESTINATION "${bundle}/Contents" COMPONENT companion)
get_filename_component(symbol_font_name "${OVC_SYMBOL_FONT_FILE}" NAME)
install(FILES "${OVC_APP_BUNDLE}/Contents/Resources/${symbol_font_name}"
        DESTINATION "${bundle}/Contents/Resources" COMPONENT companion)
install(FILES "${OVC_APP_BUNDLE}/Contents/Resources/codesign-trust/${OVC_EXPECTED_TEAM_ID}.pub"
        DESTINATION "${bundle}/Contents/Resources/codesign-trust" COMPONENT companion)

# A relative link, so that the tree works wherever it is unpacked (a package's staging folder included).
if(IS_ABSOLUTE "${CMAKE_INSTALL_BINDIR}")
    message(FATAL_ERROR "CMAKE_INSTALL_BINDIR must be relative to the prefix")
endif()
file(RELATIVE_PATH launcher_target "/${CMAKE_INSTALL_BINDIR}" "/${bundle}/Contents/MacOS/${program}")
set(launcher "${CMAKE_BINARY_DIR}/launcher/${program}")
file(MAKE_DIRECTORY "${CMAKE_BINARY_DIR}/launcher")
file(CREATE_LINK "${launcher_target}" "${launcher}" SYMBOLIC)
install(FILES "${launcher}" DESTINATION "${CMAKE_INSTALL_BINDIR}" COMPONENT companion)

install(FILES "${OVC_DESKTOP_ENTRY}" DESTINATION "${CMAKE_INSTALL_DATADIR}/applications" COMPONENT companion)
install(FILES "${OVC_METAINFO}" DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo" COMPONENT companion)
install(DIRECTORY "${OVC_ICON_THEME_DIR}/" DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor" COMPONENT companion)
install(FILES "${OVC_ICON_SVG}" DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps"
        COMPONENT companion)
install(FILES "${PROJECT_SOURCE_DIR}/LICENSE" DESTINATION "${CMAKE_INSTALL_DATADIR}/doc/orvane-companion"
        RENAME copyright COMPONENT companion)
# The symbol font in the bundle comes under its own licence, which travels with it.
foreach(notice LICENSE NOTICE)
    install(FILES "${PROJECT_SOURCE_DIR}/resources/fonts/${notice}"
            DESTINATION "${CMAKE_INSTALL_DATADIR}/doc/orvane-companion" RENAME "MaterialIcons-${notice}"
            COMPONENT companion)
endforeach()

# The sample host as the build signed it: copied file by file, so its signature stays valid.
install(DIRECTORY "${OVC_BUNDLE_ROOT}/Orvane.app" DESTINATION "${OVC_INSTALL_BUNDLE_PARENT}"
        USE_SOURCE_PERMISSIONS COMPONENT sample-host EXCLUDE_FROM_ALL)
