# Runs the fixture binary through ctest as ./build.sh test runs the suite — one run with a failing
# case, one that dies before it writes its results, one that passes, and a script that skips
# itself — and checks test_summary's account of it. -DCTEST= -DFIXTURE= -DSUMMARY= -DWORK_DIR=
file(REMOVE_RECURSE ${WORK_DIR})
set(cases ${WORK_DIR}/results/cases)
file(MAKE_DIRECTORY ${cases})
file(WRITE ${WORK_DIR}/CTestTestfile.cmake "
add_test(one_failure \"${FIXTURE}\" --gtest_filter=Fixture.Passes:Fixture.Fails --gtest_output=xml:${cases}/one_failure.xml)
add_test(died \"${FIXTURE}\" --gtest_filter=Fixture.Passes:Fixture.Dies --gtest_output=xml:${cases}/died.xml)
add_test(all_passed \"${FIXTURE}\" --gtest_filter=Fixture.Passes --gtest_output=xml:${cases}/all_passed.xml)
add_test(skipped sh -c \"exit 77\")
set_tests_properties(skipped PROPERTIES SKIP_RETURN_CODE 77)
")
execute_process(COMMAND ${CTEST} --test-dir ${WORK_DIR} --output-junit results/ctest.xml
  OUTPUT_QUIET ERROR_QUIET RESULT_VARIABLE ctest_status)
if(ctest_status EQUAL 0)
  message(FATAL_ERROR "ctest passed a run with a failing case")
endif()
execute_process(COMMAND ${SUMMARY} ${WORK_DIR}/results OUTPUT_VARIABLE summary RESULT_VARIABLE summary_status)
set(expected "Test cases:
  one_failure                  1 passed, 1 failed: Fixture.Fails
  died                         0 passed, 1 failed: died (see its output above)
  all_passed                   1 passed, 0 failed
  skipped                      0 passed, 0 failed, 1 skipped
2 passed, 2 failed
")
if(NOT summary_status EQUAL 0 OR NOT summary STREQUAL expected)
  message(FATAL_ERROR "test_summary (exit ${summary_status}) printed\n${summary}instead of\n${expected}")
endif()
file(REMOVE_RECURSE ${WORK_DIR})
