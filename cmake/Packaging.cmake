# Release packages (`make package`): one .deb for the program and, when the backend was built,
# one for the backend. dpkg-shlibdeps works out the libraries the program needs; the compiler
# and linker flags are dpkg-buildflags' (scripts/package.sh).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zephion)
set(CPACK_PACKAGE_VENDOR "zephi")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Zephion developers <desktop@zephion.gg>")
# CPack puts a summary set here in front of every package's description; left at its own
# default it does not, and each package's first description line is its summary.
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${CMAKE_PROJECT_NAME} built using CMake")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${ZEPHION_HOMEPAGE}")
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)

set(CPACK_DEBIAN_APP_PACKAGE_NAME zephion)
# A companion to games, not a game: nothing in /usr/games.
set(CPACK_DEBIAN_APP_PACKAGE_SECTION utils)
# The window shell is a module inside the program, loaded when a window opens, so
# dpkg-shlibdeps does not see the libraries it links: they are named here.
set(CPACK_DEBIAN_APP_PACKAGE_DEPENDS
    "libgtk-3-0t64 (>= 3.24) | libgtk-3-0 (>= 3.24), libwebkit2gtk-4.1-0 (>= 2.40)")
set(CPACK_COMPONENT_APP_DESCRIPTION
    "desktop companion for PC gamers that rewards play time\nFinds the supported games you have installed, notices when one runs, times\nyour play sessions and credits ZephiCoins for play time, daily quests, a\nseven-day streak and sponsor clips. Accounts and balances live on a\nZephion backend (the zephion-backend package or a hosted one).")

set(CPACK_DEBIAN_BACKEND_PACKAGE_NAME zephion-backend)
set(CPACK_DEBIAN_BACKEND_PACKAGE_SECTION net)
set(CPACK_COMPONENT_BACKEND_DESCRIPTION
    "accounts, balances and earning rules for Zephion Desktop\nPocketBase with the Zephion collections, API rules and hooks: the accounts,\nbalances and earning rules the Zephion Desktop program talks to. A systemd\nunit serves it on loopback; put an HTTPS proxy in front of it to publish it.")

# Each package's documents: the copyright file (written from what the build used), the Debian
# changelog (from CHANGELOG.md), the manual page (help2man, from --help) and lintian's
# overrides, each with its reason.
set(ZEPHION_PACKAGE_DOCS ${CMAKE_BINARY_DIR}/package-docs)
file(MAKE_DIRECTORY ${ZEPHION_PACKAGE_DOCS})
find_program(ZEPHION_GZIP gzip REQUIRED)
option(ZEPHION_MAN_PAGES "Write the manual pages with help2man (needed by make package)" OFF)
if(ZEPHION_MAN_PAGES)
  find_program(ZEPHION_HELP2MAN help2man REQUIRED)
endif()

function(zephion_package_docs component package target program summary)
  set(dir ${ZEPHION_PACKAGE_DOCS}/${package})
  file(MAKE_DIRECTORY ${dir})
  set(outputs ${dir}/copyright ${dir}/changelog.gz)
  execute_process(
    COMMAND ${ZEPHION_NODE} ${CMAKE_SOURCE_DIR}/scripts/gen-changelog.mjs debian ${package}
            ${PROJECT_VERSION} ${dir}/changelog
    RESULT_VARIABLE result ERROR_VARIABLE error)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "CHANGELOG.md: ${error}")
  endif()
  # gzip -n: no name or time stamp in the archive, so builds of one tree are alike.
  add_custom_command(
    OUTPUT ${dir}/changelog.gz
    COMMAND ${ZEPHION_GZIP} -9nkf ${dir}/changelog
    DEPENDS ${CMAKE_SOURCE_DIR}/CHANGELOG.md
    COMMENT "Compressing the Debian changelog of ${package}")
  if(component STREQUAL backend)
    add_custom_command(
      OUTPUT ${dir}/copyright
      COMMAND ${ZEPHION_NODE} ${CMAKE_SOURCE_DIR}/scripts/gen-copyright.mjs backend ${dir}/copyright
              ${program} ${ZEPHION_GO}
      DEPENDS zephion-backend ${program} ${CMAKE_SOURCE_DIR}/scripts/gen-copyright.mjs
      COMMENT "Writing the copyright file of ${package} from the linked Go modules"
      VERBATIM)
  else()
    add_custom_command(
      OUTPUT ${dir}/copyright
      COMMAND ${ZEPHION_NODE} ${CMAKE_SOURCE_DIR}/scripts/gen-copyright.mjs app ${dir}/copyright
      DEPENDS ${CMAKE_SOURCE_DIR}/package-lock.json ${CMAKE_SOURCE_DIR}/scripts/gen-copyright.mjs
      COMMENT "Writing the copyright file of ${package} from package-lock.json"
      VERBATIM)
  endif()
  install(FILES ${dir}/copyright ${dir}/changelog.gz
          DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${package} COMPONENT ${component})
  if(ZEPHION_MAN_PAGES)
    add_custom_command(
      OUTPUT ${dir}/${package}.1.gz
      COMMAND ${ZEPHION_HELP2MAN} --no-info --section 1 --name "${summary}"
              --version-string "${PROJECT_VERSION}" --output ${dir}/${package}.1 ${program}
      COMMAND ${ZEPHION_GZIP} -9nf ${dir}/${package}.1
      DEPENDS ${target} ${program}
      COMMENT "Writing the manual page of ${package} from its --help"
      VERBATIM)
    list(APPEND outputs ${dir}/${package}.1.gz)
    install(FILES ${dir}/${package}.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1
            COMPONENT ${component})
  endif()
  set(overrides ${CMAKE_SOURCE_DIR}/resources/lintian/${package})
  if(EXISTS ${overrides})
    install(FILES ${overrides} DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
            COMPONENT ${component})
  endif()
  add_custom_target(${package}-package-docs ALL DEPENDS ${outputs})
endfunction()

zephion_package_docs(app zephion zephion $<TARGET_FILE:zephion> "desktop companion for PC gamers")

set(CPACK_COMPONENTS_ALL app)
if(TARGET zephion-backend)
  zephion_package_docs(backend zephion-backend zephion-backend ${CMAKE_BINARY_DIR}/zephion-backend
                       "accounts, balances and earning rules for Zephion Desktop")
  list(APPEND CPACK_COMPONENTS_ALL backend)
  set(CPACK_DEBIAN_BACKEND_PACKAGE_CONTROL_EXTRA
      ${CMAKE_SOURCE_DIR}/backend/packaging/postinst ${CMAKE_SOURCE_DIR}/backend/packaging/prerm
      ${CMAKE_SOURCE_DIR}/backend/packaging/postrm)
endif()

include(CPack)
