# add_dotnet_tests(NAME PROJECT AFTER): builds an xunit project into the build tree after the
# target AFTER (builds that share projects must not run at once) and registers it as one test, which
# writes its cases as TRX to AMBREL_TEST_CASES_DIR/NAME.trx.
function(add_dotnet_tests name project after)
  get_filename_component(project_dir ${project} DIRECTORY)
  get_filename_component(assembly ${project} NAME_WLE)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${project_dir}/*.cs ${project_dir}/*.csproj)
  list(FILTER sources EXCLUDE REGEX "/(bin|obj)/")
  set(output_dir ${CMAKE_BINARY_DIR}/dotnet-tests/${name})
  set(output ${output_dir}/${assembly}.dll)
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${AMBREL_QUIET_DOTNET} build ${project} -c Release -o ${output_dir} --nologo -v:q
    COMMAND ${CMAKE_COMMAND} -E touch ${output}
    DEPENDS ${sources} ${MANAGED_ASSEMBLY}
    COMMENT "Building ${name}"
    VERBATIM)
  add_custom_target(${name}_build ALL DEPENDS ${output})
  add_dependencies(${name}_build ${after})
  ambrel_add_test(NAME ${name} COMMAND ${DOTNET_EXECUTABLE} test ${output} --nologo
    --logger "trx$<SEMICOLON>LogFileName=${name}.trx" --results-directory ${AMBREL_TEST_CASES_DIR})
endfunction()
