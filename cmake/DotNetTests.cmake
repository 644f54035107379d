# ambrel_add_dotnet_test(NAME name ASSEMBLY dll [ARGS arg...]): ambrel_add_test that runs the test
# assembly with dotnet test and writes its cases as TRX to AMBREL_TEST_CASES_DIR/name.trx.
function(ambrel_add_dotnet_test)
  cmake_parse_arguments(PARSE_ARGV 0 arg "" "NAME;ASSEMBLY" "ARGS")
  ambrel_add_test(NAME ${arg_NAME} COMMAND ${DOTNET_EXECUTABLE} test ${arg_ASSEMBLY} --nologo ${arg_ARGS}
    --logger "trx$<SEMICOLON>LogFileName=${arg_NAME}.trx" --results-directory ${AMBREL_TEST_CASES_DIR})
endfunction()

# add_dotnet_tests(NAME PROJECT AFTER): builds an xunit project into the build tree after the
# target AFTER (builds that share projects must not run at once) and registers it as one test.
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
  ambrel_add_dotnet_test(NAME ${name} ASSEMBLY ${output})
endfunction()
