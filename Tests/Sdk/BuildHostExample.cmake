# Installs the build into a fresh prefix, builds examples/host against it as a position-independent
# executable and runs it; then installs the host with its C#-only run-time files, moves both the
# SDK and the installed host elsewhere, and runs the moved host. Expects BUILD_DIR, SOURCE_DIR and
# WORK_DIR.
file(REMOVE_RECURSE ${WORK_DIR})
function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${ARGN} failed (${result}):\n${output}")
  endif()
  set(last_output "${output}" PARENT_SCOPE)
endfunction()
function(expect_host_output output)
  if(NOT output MATCHES "\\(1,38\\): error: The name 'nmae' does not exist" OR NOT output MATCHES "Hello, host")
    message(FATAL_ERROR "The host example printed:\n${output}")
  endif()
endfunction()

run(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${WORK_DIR}/sdk)
# Nothing of ours lies flat in lib/ but the two libraries and their links.
file(GLOB flat RELATIVE ${WORK_DIR}/sdk/lib LIST_DIRECTORIES false ${WORK_DIR}/sdk/lib/*)
list(FILTER flat EXCLUDE REGEX "^lib(ambrel|kovra)\\.so")
if(flat)
  message(FATAL_ERROR "Installed flat into lib/: ${flat}")
endif()

run(${CMAKE_COMMAND} -S ${SOURCE_DIR}/examples/host -B ${WORK_DIR}/host -DCMAKE_PREFIX_PATH=${WORK_DIR}/sdk
  -DCMAKE_POSITION_INDEPENDENT_CODE=ON)
run(${CMAKE_COMMAND} --build ${WORK_DIR}/host)
run(${WORK_DIR}/host/host_example)
expect_host_output("${last_output}")

run(${CMAKE_COMMAND} --install ${WORK_DIR}/host --prefix ${WORK_DIR}/app)
file(GLOB left_out ${WORK_DIR}/app/lib/ambrel/Ambrel.JScript* ${WORK_DIR}/app/lib/ambrel/Microsoft.CodeAnalysis.VisualBasic*)
if(left_out OR NOT EXISTS ${WORK_DIR}/app/lib/ambrel/Ambrel.Managed.dll)
  message(FATAL_ERROR "The C#-only deployment is wrong: ${left_out}")
endif()
file(RENAME ${WORK_DIR}/sdk ${WORK_DIR}/sdk-moved)
file(RENAME ${WORK_DIR}/app ${WORK_DIR}/app-moved)
run(${WORK_DIR}/app-moved/bin/host_example)
expect_host_output("${last_output}")
message(STATUS "${last_output}")
file(REMOVE_RECURSE ${WORK_DIR})
