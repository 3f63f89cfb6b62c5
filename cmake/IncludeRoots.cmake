# Each library of src/ sees only its own folder through its include root; the folders of the
# libraries it links come with them. So a feature cannot include the host or the shell: the
# layers point one way (platform <- features <- host <- program), checked by the compiler.
#
#   zephion_include_root(<target> <folder>)   adds build/include-roots/<folder>/<folder> -> src/<folder>
function(zephion_include_root target folder)
  set(root ${CMAKE_BINARY_DIR}/include-roots/${folder})
  file(MAKE_DIRECTORY ${root})
  if(NOT EXISTS ${root}/${folder})
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/src/${folder} ${root}/${folder} SYMBOLIC)
  endif()
  target_include_directories(${target} PUBLIC ${root})
endfunction()
