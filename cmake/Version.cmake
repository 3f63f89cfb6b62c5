# The version is written once, in project(VERSION); the host, the metadata and the Windows
# resources are generated from it (the page's build reads the same line, web/vite.config.ts).
set(ZEPHION_GENERATED ${CMAKE_BINARY_DIR}/generated)
set(ZEPHION_RESOURCES ${CMAKE_SOURCE_DIR}/resources)
configure_file(${CMAKE_SOURCE_DIR}/src/host/version.h.in ${ZEPHION_GENERATED}/host/version.h @ONLY)
configure_file(${ZEPHION_RESOURCES}/com.zephi.desktop.metainfo.xml.in
               ${ZEPHION_GENERATED}/com.zephi.desktop.metainfo.xml @ONLY)
configure_file(${ZEPHION_RESOURCES}/windows/zephion.exe.manifest.in
               ${ZEPHION_GENERATED}/zephion.exe.manifest @ONLY)
configure_file(${ZEPHION_RESOURCES}/windows/zephion.rc.in ${ZEPHION_GENERATED}/zephion.rc @ONLY)
