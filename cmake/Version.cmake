# The version is written once, in project(VERSION); the host, the metadata and the Windows
# resources are generated from it (the page's build reads the same line, web/vite.config.ts).
set(ZEPHION_GENERATED ${CMAKE_BINARY_DIR}/generated)
set(ZEPHION_RESOURCES ${CMAKE_SOURCE_DIR}/resources)
set(ZEPHION_HOMEPAGE "https://zephion.gg" CACHE STRING "The project's home page")
# The metainfo's screenshots: the end-to-end tests' build/screenshots/, published here.
set(ZEPHION_SCREENSHOT_URL "https://zephion.gg/screenshots" CACHE STRING
    "Where build/screenshots/ is published for the AppStream metainfo")

# CHANGELOG.md is the release history of the metainfo and of the Debian changelog
# (cmake/Packaging.cmake); its newest entry must be this version.
find_program(ZEPHION_NODE node REQUIRED)
file(MAKE_DIRECTORY ${ZEPHION_GENERATED})
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/CHANGELOG.md)
execute_process(
  COMMAND ${ZEPHION_NODE} ${CMAKE_SOURCE_DIR}/scripts/gen-changelog.mjs metainfo ${PROJECT_VERSION}
          ${ZEPHION_GENERATED}/metainfo-releases.xml
  RESULT_VARIABLE releases_result ERROR_VARIABLE releases_error)
if(NOT releases_result EQUAL 0)
  message(FATAL_ERROR "CHANGELOG.md: ${releases_error}")
endif()
file(READ ${ZEPHION_GENERATED}/metainfo-releases.xml ZEPHION_METAINFO_RELEASES)
string(REGEX REPLACE "\n$" "" ZEPHION_METAINFO_RELEASES "${ZEPHION_METAINFO_RELEASES}")
configure_file(${CMAKE_SOURCE_DIR}/src/host/version.h.in ${ZEPHION_GENERATED}/host/version.h @ONLY)
configure_file(${ZEPHION_RESOURCES}/com.zephi.desktop.metainfo.xml.in
               ${ZEPHION_GENERATED}/com.zephi.desktop.metainfo.xml @ONLY)
configure_file(${ZEPHION_RESOURCES}/windows/zephion.exe.manifest.in
               ${ZEPHION_GENERATED}/zephion.exe.manifest @ONLY)
configure_file(${ZEPHION_RESOURCES}/windows/zephion.rc.in ${ZEPHION_GENERATED}/zephion.rc @ONLY)
