# The macOS branch of the build, included from the top-level CMakeLists.txt when building for APPLE. It is
# written and reviewed on paper: no Mac builds it yet. docs/macos.md lists the backend it expects in
# src/platform/mac and what to check on a Mac first.

cmake_minimum_required(VERSION 3.25)

# The oldest system the program runs on; the top-level CMakeLists.txt sets it before project(), where the
# compiler checks read it, and this keeps it at least there.
if(NOT CMAKE_OSX_DEPLOYMENT_TARGET OR CMAKE_OSX_DEPLOYMENT_TARGET VERSION_LESS 14.0)
    set(CMAKE_OSX_DEPLOYMENT_TARGET "14.0" CACHE STRING "Oldest macOS the program runs on" FORCE)
endif()

# The system's own signing tool: the stand-in (tools/codesign) is neither built nor shipped here.
if(OVC_SIGNING_TOOL_PATH STREQUAL "")
    set(OVC_SIGNING_TOOL_PATH "/usr/bin/codesign" CACHE STRING "Signing tool" FORCE)
endif()

# Developer ID signing of the finished bundle (docs/macos.md): the identity's name as `security
# find-identity -v -p codesigning` lists it, e.g. "Developer ID Application: Maker (QV7ORVANE1)". Empty leaves
# the bundle as the linker signed it (ad hoc on Apple silicon).
set(OVC_MACOS_SIGNING_IDENTITY "" CACHE STRING "Developer ID Application identity for signing the bundle")

# ovc_add_macos_platform_sources(<target>): the Objective-C++ backend of src/platform (docs/macos.md).
function(ovc_add_macos_platform_sources target)
    enable_language(OBJCXX)
    set(backend
        MacBookmarks.mm
        MacBundleCopier.mm
        MacDirectoryWatcher.mm
        MacDockPreferences.mm
        MacEnvironment.mm
        MacFileIcons.mm
        MacFileStatus.cpp
        MacFreeMemory.cpp
        MacMainBundle.mm
        MacNamelessFile.cpp
        MacPaths.mm
        MacRunningApplication.mm
        MacSystemLog.mm
        MacWorkspace.mm
    )
    set(sources)
    set(missing)
    foreach(file IN LISTS backend)
        set(path "${PROJECT_SOURCE_DIR}/src/platform/mac/${file}")
        list(APPEND sources "${path}")
        if(NOT EXISTS "${path}")
            list(APPEND missing "${file}")
        endif()
    endforeach()
    if(missing)
        list(JOIN missing ", " text)
        message(FATAL_ERROR "The macOS backend of src/platform is not written yet (missing in src/platform/mac: "
                            "${text}). docs/macos.md describes each file.")
    endif()
    target_sources(${target} PRIVATE ${sources})
    set_source_files_properties(${sources} PROPERTIES COMPILE_OPTIONS "-fobjc-arc")
    target_link_libraries(${target} PRIVATE "-framework Foundation" "-framework AppKit" "-framework CoreServices"
                                            "-framework Security")
endfunction()

# The program's executable as a real bundle, once every target exists (the executable is made in src/app).
function(_ovc_macos_bundle)
    set(executable orvane-companion)
    set(MACOSX_BUNDLE_BUNDLE_NAME "Orvane Companion")
    set(MACOSX_BUNDLE_GUI_IDENTIFIER "qv.OrvaneCompanion")
    set(MACOSX_BUNDLE_BUNDLE_VERSION "${OVC_BUNDLE_VERSION}")
    set(MACOSX_BUNDLE_SHORT_VERSION_STRING "${PROJECT_VERSION}")
    set(MACOSX_BUNDLE_ICON_FILE "AppIcon")
    set(icon "${PROJECT_SOURCE_DIR}/resources/macos/AppIcon.icns")
    set(font "${OVC_SYMBOL_FONT_FILE}")
    target_sources(${executable} PRIVATE "${icon}" "${font}")
    set_source_files_properties("${icon}" "${font}" PROPERTIES MACOSX_PACKAGE_LOCATION Resources)
    # The bundle is "Orvane Companion.app" with "Contents/MacOS/Orvane Companion" inside it, laid out by
    # the linker in the bundles folder beside the host, as the Linux build lays it out by hand.
    set_target_properties(${executable} PROPERTIES
        MACOSX_BUNDLE TRUE
        OUTPUT_NAME "Orvane Companion"
        RUNTIME_OUTPUT_DIRECTORY "$<1:${OVC_BUNDLE_ROOT}>"
        MACOSX_BUNDLE_INFO_PLIST "${PROJECT_SOURCE_DIR}/cmake/MacOSInfo.plist.in"
        XCODE_ATTRIBUTE_MACOSX_DEPLOYMENT_TARGET "${CMAKE_OSX_DEPLOYMENT_TARGET}")
    # Qt's own deployment (macdeployqt underneath) at install time: frameworks, plugins and qt.conf into the
    # installed bundle. Qt 6.5 renamed the argument that receives the script's path.
    if(Qt6_VERSION VERSION_GREATER_EQUAL 6.5)
        qt_generate_deploy_app_script(TARGET ${executable} OUTPUT_SCRIPT deploy_script NO_UNSUPPORTED_PLATFORM_ERROR)
    else()
        qt_generate_deploy_app_script(TARGET ${executable} FILENAME_VARIABLE deploy_script
                                      NO_UNSUPPORTED_PLATFORM_ERROR)
    endif()
    install(TARGETS ${executable} BUNDLE DESTINATION .)
    install(SCRIPT "${deploy_script}")
    # Signed last, once nothing is added to the bundle any more: the hardened runtime and a secure timestamp,
    # which notarisation requires (docs/macos.md has the notarisation commands).
    if(OVC_MACOS_SIGNING_IDENTITY)
        install(CODE "
            execute_process(COMMAND /usr/bin/codesign --force --deep --options runtime --timestamp
                                    --sign \"${OVC_MACOS_SIGNING_IDENTITY}\"
                                    \"\${CMAKE_INSTALL_PREFIX}/Orvane Companion.app\"
                            COMMAND_ERROR_IS_FATAL ANY)")
    endif()
endfunction()
cmake_language(DEFER DIRECTORY "${PROJECT_SOURCE_DIR}" CALL _ovc_macos_bundle)
