# Release packages (`make package`): one .deb for the program and, when the backend was built,
# one for the backend. dpkg-shlibdeps works out the libraries the program needs.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zephion)
set(CPACK_PACKAGE_VENDOR "zephi")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Zephion developers <desktop@zephion.gg>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}: play your games and earn ZephiCoins")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://zephion.gg")
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)

set(CPACK_DEBIAN_APP_PACKAGE_NAME zephion)
# The window shell is a module inside the program, loaded when a window opens, so
# dpkg-shlibdeps does not see the libraries it links: they are named here.
set(CPACK_DEBIAN_APP_PACKAGE_DEPENDS
    "libgtk-3-0t64 (>= 3.24) | libgtk-3-0 (>= 3.24), libwebkit2gtk-4.1-0 (>= 2.40), libayatana-appindicator3-1")
set(CPACK_COMPONENT_APP_DESCRIPTION
    "Desktop companion for PC gamers.\n Finds the supported games you have installed, notices when one runs, times\n your play sessions and credits ZephiCoins for play time, daily quests, a\n seven-day streak and sponsor clips.")

set(CPACK_DEBIAN_BACKEND_PACKAGE_NAME zephion-backend)
set(CPACK_DEBIAN_BACKEND_PACKAGE_SECTION net)
set(CPACK_COMPONENT_BACKEND_DESCRIPTION
    "Zephion backend (PocketBase with the Zephion collections and hooks).\n Accounts, balances and the earning rules of Zephion Desktop, served on\n loopback by a systemd unit; put an HTTPS proxy in front of it to publish it.")

get_cmake_property(ZEPHION_COMPONENTS COMPONENTS)
set(CPACK_COMPONENTS_ALL app)
if(backend IN_LIST ZEPHION_COMPONENTS)
  list(APPEND CPACK_COMPONENTS_ALL backend)
  set(CPACK_DEBIAN_BACKEND_PACKAGE_CONTROL_EXTRA
      ${CMAKE_SOURCE_DIR}/backend/packaging/postinst ${CMAKE_SOURCE_DIR}/backend/packaging/prerm
      ${CMAKE_SOURCE_DIR}/backend/packaging/postrm)
endif()

include(CPack)
