# Turns a text file into a C++ function returning it, at build time:
#   cmake -DINPUT=<file> -DOUTPUT=<out.cpp> -DSYMBOL=<name> -P EmbedText.cmake
# The text goes in as a raw string literal, so it is kept byte for byte.
file(READ ${INPUT} text)
set(delimiter "zephion_js")
string(FIND "${text}" ")${delimiter}\"" clash)
if(NOT clash EQUAL -1)
  message(FATAL_ERROR "${INPUT} contains the raw-string delimiter")
endif()
set(source "// Generated from ${INPUT} by EmbedText.cmake. Do not edit.\n#include <string_view>\nnamespace zephion {\nstd::string_view ${SYMBOL}() {\n  return R\"${delimiter}(${text})${delimiter}\";\n}\n}  // namespace zephion\n")
file(WRITE ${OUTPUT} "${source}")
