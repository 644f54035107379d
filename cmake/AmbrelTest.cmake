# ambrel_add_test(NAME name COMMAND ...): add_test whose processes keep the compile cache in the
# build tree, never in the user's own cache.
function(ambrel_add_test)
  cmake_parse_arguments(PARSE_ARGV 0 arg "" "NAME" "")
  add_test(${ARGV})
  set_property(TEST ${arg_NAME} APPEND PROPERTY ENVIRONMENT "XDG_CACHE_HOME=${CMAKE_BINARY_DIR}/test-cache")
endfunction()
