# Installs the build into a fresh prefix and runs the installed ambrel, which must find
# libambrel through its run path and Ambrel.Host.dll in <libdir>/ambrel.
# Expects BUILD_DIR, WORK_DIR, EXAMPLES_DIR and SAMPLE_ASSEMBLY.
file(REMOVE_RECURSE ${WORK_DIR})
function(run expectedOutput)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors
    WORKING_DIRECTORY ${EXAMPLES_DIR})
  if(NOT result EQUAL 0 OR NOT output MATCHES "${expectedOutput}")
    message(FATAL_ERROR "${ARGN} failed (${result}):\n${output}${errors}")
  endif()
endfunction()
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${WORK_DIR} OUTPUT_QUIET RESULT_VARIABLE installed)
if(NOT installed EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${installed})")
endif()
run("^$" ${WORK_DIR}/bin/ambrel check hello.cs)
run("name: ScriptMain" ${WORK_DIR}/bin/ambrel info ${SAMPLE_ASSEMBLY})
file(REMOVE_RECURSE ${WORK_DIR})
