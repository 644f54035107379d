# Where ./build.sh test has ctest write its report (ctest.xml) and each test binary its cases
# (cases/NAME.xml or cases/NAME.trx), for test_summary to read.
set(AMBREL_TEST_RESULTS_DIR ${CMAKE_BINARY_DIR}/test-results CACHE INTERNAL "Result files of the last test run")
set(AMBREL_TEST_CASES_DIR ${AMBREL_TEST_RESULTS_DIR}/cases)

# ambrel_add_test(NAME name COMMAND ...): add_test whose processes keep the compile cache in the
# build tree, never in the user's own cache, and start no compile server, which would outlive the test
# (the server's own tests turn it on). Add further environment with APPEND, which keeps it.
function(ambrel_add_test)
  cmake_parse_arguments(PARSE_ARGV 0 arg "" "NAME" "")
  add_test(${ARGV})
  set_property(TEST ${arg_NAME} APPEND PROPERTY ENVIRONMENT "XDG_CACHE_HOME=${CMAKE_BINARY_DIR}/test-cache")
  set_property(TEST ${arg_NAME} APPEND PROPERTY ENVIRONMENT "AMBREL_COMPILE_SERVER=off")
endfunction()

# ambrel_add_gtest(NAME name COMMAND binary [ARG...]): ambrel_add_test of a GoogleTest binary that
# writes its cases as JUnit XML to AMBREL_TEST_CASES_DIR/name.xml.
function(ambrel_add_gtest)
  cmake_parse_arguments(PARSE_ARGV 0 arg "" "NAME" "COMMAND")
  ambrel_add_test(NAME ${arg_NAME} COMMAND ${arg_COMMAND} --gtest_output=xml:${AMBREL_TEST_CASES_DIR}/${arg_NAME}.xml)
endfunction()
