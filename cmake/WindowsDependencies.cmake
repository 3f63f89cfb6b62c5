# What the Windows build takes from the Linux machine it is built on: the header-only JSON
# library and GoogleTest's sources, both from Debian's packages. Only the nlohmann folder is
# put on the include path, never /usr/include itself.
set(ZEPHION_WIN_INCLUDE ${CMAKE_BINARY_DIR}/win-include)
file(MAKE_DIRECTORY ${ZEPHION_WIN_INCLUDE})
if(NOT EXISTS /usr/include/nlohmann/json.hpp)
  message(FATAL_ERROR "nlohmann-json3-dev is needed (/usr/include/nlohmann)")
endif()
file(CREATE_LINK /usr/include/nlohmann ${ZEPHION_WIN_INCLUDE}/nlohmann SYMBOLIC)
add_library(nlohmann_json INTERFACE)
target_include_directories(nlohmann_json SYSTEM INTERFACE ${ZEPHION_WIN_INCLUDE})
add_library(nlohmann_json::nlohmann_json ALIAS nlohmann_json)

# Static runtime pieces, so the executables run under Wine without mingw DLLs beside them.
add_link_options(-static -static-libgcc -static-libstdc++)
# Unicode Windows API and a Windows 8 baseline (LCMapStringEx, WSAPoll and the like).
add_compile_definitions(UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0602)
