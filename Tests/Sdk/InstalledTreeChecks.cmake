# The steps of InstalledTree.cmake.

# Runs a command; fails the test unless it exits with 0. Leaves its output in last_output.
function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${ARGN} failed (${result}):\n${output}")
  endif()
  set(last_output "${output}" PARENT_SCOPE)
endfunction()

function(run_and_expect expected)
  run(${ARGN})
  if(NOT last_output MATCHES "${expected}")
    message(FATAL_ERROR "${ARGN} printed:\n${last_output}\nexpected to match: ${expected}")
  endif()
endfunction()

# tool(NAME name [EXIT code] [OUT regex] [ERR regex] [INPUT file] DIR dir COMMAND ...): a command
# run in dir, its exit code (0 unless given), standard output and error.
function(tool)
  cmake_parse_arguments(PARSE_ARGV 0 arg "" "NAME;EXIT;OUT;ERR;INPUT;DIR" "COMMAND")
  if(NOT DEFINED arg_EXIT)
    set(arg_EXIT 0)
  endif()
  set(input)
  if(arg_INPUT)
    set(input INPUT_FILE ${arg_INPUT})
  endif()
  execute_process(COMMAND ${arg_COMMAND} WORKING_DIRECTORY ${arg_DIR} ${input}
    RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT result STREQUAL arg_EXIT OR (arg_OUT AND NOT out MATCHES "${arg_OUT}") OR (arg_ERR AND NOT err MATCHES "${arg_ERR}"))
    message(FATAL_ERROR "${arg_NAME}: ${arg_COMMAND} exited with ${result} (expected ${arg_EXIT})\n"
      "standard output:\n${out}\nstandard error:\n${err}")
  endif()
endfunction()

# The files the deployment table of the hosting guide names, as "dir/<file>" or "dir/ambrel/<file>".
function(deployment_table guide out)
  file(STRINGS ${guide} lines)
  set(names)
  set(in_table FALSE)
  foreach(line IN LISTS lines)
    if(line MATCHES "^\\| file \\| where \\| needed \\|")
      set(in_table TRUE)
    elseif(in_table AND NOT line MATCHES "^\\|")
      break()
    elseif(in_table AND line MATCHES "^\\| ([^|]*) \\| `([^`]*)` \\|")
      set(where ${CMAKE_MATCH_2})
      string(REGEX MATCHALL "`[^`*]+`" files "${CMAKE_MATCH_1}")
      foreach(file IN LISTS files)
        string(REPLACE "`" "" file "${file}")
        list(APPEND names ${where}/${file})
      endforeach()
    endif()
  endforeach()
  set(${out} ${names} PARENT_SCOPE)
endfunction()

# What lies where: libambrel and libkovra alone flat in the libdir, the component and nothing else in
# ambrel/ (its deps file's assemblies and the files the guide's table names), the tool's assemblies
# apart, the license and the third-party notice naming every assembly of others that ships.
function(check_layout prefix libdir guide)
  set(lib ${prefix}/${libdir})
  file(GLOB flat RELATIVE ${lib} LIST_DIRECTORIES false ${lib}/*)
  list(FILTER flat EXCLUDE REGEX "^lib(ambrel|kovra)\\.so")
  if(flat)
    message(FATAL_ERROR "Installed flat into ${libdir}: ${flat}")
  endif()
  foreach(file bin/ambrel ${libdir}/ambrel-tool/Ambrel.Host.dll ${libdir}/ambrel-tool/Ambrel.Tool.Probe.dll
               ${libdir}/ambrel/LICENSE ${libdir}/ambrel/THIRD-PARTY-NOTICES.md
               ${libdir}/ambrel/THIRD-PARTY-NOTICES.runtime-libraries.txt)
    if(NOT EXISTS ${prefix}/${file})
      message(FATAL_ERROR "Not installed: ${file}")
    endif()
  endforeach()

  file(READ ${lib}/ambrel/Ambrel.Managed.deps.json deps)
  string(JSON targets GET "${deps}" targets)
  string(JSON target_count LENGTH "${targets}")
  set(listed)
  math(EXPR last_target "${target_count} - 1")
  foreach(target_index RANGE ${last_target})
    string(JSON target_name MEMBER "${targets}" ${target_index})
    string(JSON libraries GET "${targets}" "${target_name}")
    string(JSON library_count LENGTH "${libraries}")
    math(EXPR last "${library_count} - 1")
    foreach(index RANGE ${last})
      if(last LESS 0)
        break()
      endif()
      string(JSON library MEMBER "${libraries}" ${index})
      string(JSON runtime ERROR_VARIABLE none GET "${libraries}" "${library}" runtime)
      if(none)
        continue()
      endif()
      string(JSON file_count LENGTH "${runtime}")
      math(EXPR last_file "${file_count} - 1")
      foreach(file_index RANGE ${last_file})
        string(JSON file MEMBER "${runtime}" ${file_index})
        get_filename_component(file ${file} NAME)
        list(APPEND listed ${file})
      endforeach()
    endforeach()
  endforeach()

  deployment_table(${guide} table)
  file(GLOB installed RELATIVE ${lib}/ambrel LIST_DIRECTORIES false ${lib}/ambrel/*)
  list(FILTER installed EXCLUDE REGEX "\\.pdb$")
  foreach(file IN LISTS installed)
    if(NOT "dir/ambrel/${file}" IN_LIST table)
      message(FATAL_ERROR "${libdir}/ambrel/${file} is installed, but the deployment table of HOSTING.md does not name it")
    endif()
    if(file MATCHES "\\.dll$" AND NOT file IN_LIST listed)
      message(FATAL_ERROR "${libdir}/ambrel/${file} is installed, but the component's deps file does not list it")
    endif()
  endforeach()
  foreach(entry IN LISTS table)
    string(REPLACE "dir/" "${lib}/" file ${entry})
    if(NOT EXISTS ${file})
      message(FATAL_ERROR "HOSTING.md's deployment table names ${entry}, which is not installed")
    endif()
  endforeach()

  file(READ ${lib}/ambrel/THIRD-PARTY-NOTICES.md notices)
  foreach(file IN LISTS listed)
    string(FIND "${notices}" "`${file}`" at)
    if(NOT file MATCHES "^Ambrel\\." AND at EQUAL -1)
      message(FATAL_ERROR "${file} ships, but THIRD-PARTY-NOTICES.md does not name it")
    endif()
  endforeach()
endfunction()

# No run path, package file or pkg-config file of the installation reaches into the build or source tree.
function(check_nothing_names prefix libdir build_dir source_dir)
  foreach(binary bin/ambrel ${libdir}/libambrel.so ${libdir}/libkovra.so)
    file(READ_ELF ${prefix}/${binary} RUNPATH runpath RPATH rpath)
    if("${runpath}${rpath}" MATCHES "^/|:/")
      message(FATAL_ERROR "${binary} has an absolute run path: ${runpath}${rpath}")
    endif()
  endforeach()
  file(GLOB_RECURSE text_files ${prefix}/${libdir}/cmake/* ${prefix}/${libdir}/pkgconfig/* ${prefix}/${libdir}/ambrel/*.json)
  foreach(file IN LISTS text_files)
    file(READ ${file} text)
    foreach(tree ${build_dir} ${source_dir})
      string(FIND "${text}" "${tree}" at)
      if(NOT at EQUAL -1)
        message(FATAL_ERROR "${file} names ${tree}")
      endif()
    endforeach()
  endforeach()
endfunction()

# libambrel exports the contract of Include/Ambrel alone: none of its internals, none of nethost's.
function(check_exports prefix libdir)
  run(nm -D -C --defined-only ${prefix}/${libdir}/libambrel.so)
  string(REGEX REPLACE "\n$" "" symbols "${last_output}")
  string(REPLACE "\n" ";" symbols "${symbols}")
  set(contract "^[0-9a-f]+ [A-Za-z] (__KovraUsed|Ambrel::ComponentPath\\(\\)|Ambrel::CDotNetException::.*"
    "|(typeinfo|typeinfo name) for Ambrel::(I[A-Za-z]+|CDotNetException\\*?)|vtable for Ambrel::CDotNetException)$")
  string(JOIN "" contract ${contract})
  set(foreign ${symbols})
  list(FILTER foreign EXCLUDE REGEX "${contract}")
  if(foreign OR NOT symbols MATCHES "Ambrel::ComponentPath")
    message(FATAL_ERROR "libambrel exports more than the contract:\n${foreign}")
  endif()
endfunction()

# The tool on procedures and whole sources in the three languages, with its options.
function(run_tool_cases prefix scripts)
  set(ambrel ${prefix}/bin/ambrel)
  file(WRITE ${scripts}/whole.cs "public class Main\n{\n    public static void Execute(string who, int times)\n    {\n"
    "        for (int i = 0; i < times; i++) System.Console.WriteLine(\"whole C#, \" + who);\n    }\n}\n")
  file(WRITE ${scripts}/whole.vb "Public Class Main\n    Public Shared Sub Execute(who As String)\n"
    "        System.Console.WriteLine(\"whole VB, \" & who)\n    End Sub\nEnd Class\n")
  file(WRITE ${scripts}/whole.js "class Main {\n  static function Execute(who : String) {\n"
    "    System.Console.WriteLine(\"whole JScript, \" + who);\n  }\n}\n")
  file(WRITE ${scripts}/count.cs "for (int i = 0; i < n; i++)\n    host.WriteLine(loud ? \"HI\" : \"hi\");\n")
  file(WRITE ${scripts}/shapes.cs "namespace Shapes { public static class Area { public static int Square(int side) => side * side; } }\n")
  file(WRITE ${scripts}/uses.cs "host.WriteLine(Shapes.Area.Square(7).ToString());\n")
  file(WRITE ${scripts}/uses.vb "host.WriteLine(Shapes.Area.Square(6).ToString())\n")
  file(WRITE ${scripts}/fail.cs "bool ready = false;\nif (!ready) throw new System.InvalidOperationException(\"not ready\");\n")
  file(WRITE ${scripts}/fail.vb "Dim ready As Boolean = False\nIf Not ready Then Throw New System.InvalidOperationException(\"not ready\")\n")
  file(WRITE ${scripts}/fail.js "var ready = false;\nif (!ready) throw new System.InvalidOperationException(\"not ready\");\n")
  file(WRITE ${scripts}/spin.js "var turns = 0;\nwhile (true) { turns++; }\n")
  file(WRITE ${scripts}/stdin.vb "host.WriteLine(\"VB from standard input\")\n")
  file(WRITE ${scripts}/program.cs "#!/usr/bin/env -S ambrel run\nhost.WriteLine(\"run as a program, \" + host.Arguments);\n")
  file(CHMOD ${scripts}/program.cs PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)

  tool(NAME "C# procedure" DIR ${scripts} OUT "^Hello from C#, World\n$" COMMAND ${ambrel} run hello.cs World)
  tool(NAME "VB procedure" DIR ${scripts} OUT "^Hello from VB.NET, World\n$" COMMAND ${ambrel} run hello.vb World)
  tool(NAME "JScript procedure" DIR ${scripts} OUT "^Hello from JScript .NET, World\n$" COMMAND ${ambrel} run hello.js World)
  tool(NAME "C# whole source" DIR ${scripts} OUT "^whole C#, you\nwhole C#, you\n$" COMMAND ${ambrel} run --assembly whole.cs you 2)
  tool(NAME "VB whole source" DIR ${scripts} OUT "^whole VB, you\n$" COMMAND ${ambrel} run --assembly whole.vb you)
  tool(NAME "JScript whole source" DIR ${scripts} OUT "^whole JScript, you\n$" COMMAND ${ambrel} run --assembly whole.js you)
  tool(NAME "static object" DIR ${scripts} OUT "^Hello, you, from a static object\n$"
    COMMAND ${ambrel} run --assembly --static Greeter static-object.cs you)
  tool(NAME "-p" DIR ${scripts} OUT "^HI\nHI\nHI\n$" COMMAND ${ambrel} run -p n:int -p loud:bool -p host:host count.cs 3 true)
  tool(NAME "a library for -r" DIR ${scripts} COMMAND ${ambrel} check --assembly -o refs shapes.cs)
  tool(NAME "info" DIR ${scripts} OUT "name: shapes\n" COMMAND ${ambrel} info refs/shapes.dll)
  tool(NAME "-r, C#" DIR ${scripts} OUT "^49\n$" COMMAND ${ambrel} run -r refs/shapes.dll=shapes.dll uses.cs)
  tool(NAME "-r, VB" DIR ${scripts} OUT "^36\n$" COMMAND ${ambrel} run -r refs/shapes.dll uses.vb)
  tool(NAME "C# failure" DIR ${scripts} EXIT 3 ERR "^fail\\.cs\\(2,[0-9]+\\): error: System\\.InvalidOperationException: not ready"
    COMMAND ${ambrel} run fail.cs)
  tool(NAME "VB failure" DIR ${scripts} EXIT 3 ERR "^fail\\.vb\\(2,[0-9]+\\): error: System\\.InvalidOperationException: not ready"
    COMMAND ${ambrel} run fail.vb)
  tool(NAME "JScript failure" DIR ${scripts} EXIT 3 ERR "^fail\\.js\\(2,[0-9]+\\): error: System\\.InvalidOperationException: not ready"
    COMMAND ${ambrel} run fail.js)
  tool(NAME "--timeout" DIR ${scripts} EXIT 4 ERR "spin\\.js: the script was interrupted after 1 s"
    COMMAND ${ambrel} run --timeout 1 spin.js)
  tool(NAME "standard input" DIR ${scripts} INPUT ${scripts}/stdin.vb OUT "^VB from standard input\n$"
    COMMAND ${ambrel} run --lang vb -)
  tool(NAME "compile error" DIR ${scripts} EXIT 1 OUT "^uses\\.cs\\(1,[0-9]+\\): error CS0103: "
    COMMAND ${ambrel} check uses.cs)
  set(path $ENV{PATH})
  set(ENV{PATH} "${prefix}/bin:${path}")
  tool(NAME "#! program" DIR ${scripts} OUT "^run as a program, now\n$" COMMAND ./program.cs now)
  set(ENV{PATH} "${path}")
  run_package_case(${ambrel} ${scripts}/packages)
endfunction()

# A package and its dependency restored from the local feed alone, into a global packages folder of the test's.
function(run_package_case ambrel dir)
  file(MAKE_DIRECTORY ${dir})
  file(WRITE ${dir}/NuGet.Config "<configuration>\n  <packageSources>\n    <clear />\n"
    "    <add key=\"fixtures\" value=\"${FEED_DIR}\" />\n  </packageSources>\n</configuration>\n")
  file(WRITE ${dir}/greet.cs "#:package Sample.Greeter@2.0.0\nConsole.WriteLine(Sample.Greeter.Greeting.To(\"installed\"));\n")
  set(ENV{NUGET_PACKAGES} ${dir}/global-packages)
  tool(NAME "#:package" DIR ${dir} OUT "^hello, installed \\(words 1\\.0\\.0\\)\n$" COMMAND ${ambrel} run greet.cs)
  unset(ENV{NUGET_PACKAGES})
endfunction()

function(run_moved_tool prefix scripts)
  set(ambrel ${prefix}/bin/ambrel)
  tool(NAME "moved: VB procedure" DIR ${scripts} OUT "^Hello from VB.NET, again\n$" COMMAND ${ambrel} run --no-cache hello.vb again)
  tool(NAME "moved: -r" DIR ${scripts} OUT "^49\n$" COMMAND ${ambrel} run -r refs/shapes.dll uses.cs)
  tool(NAME "moved: JScript failure" DIR ${scripts} EXIT 3 ERR "^fail\\.js\\(2," COMMAND ${ambrel} run fail.js)
endfunction()

# find_package takes the package's components, and names them when asked for another; the README's two
# lines build a host that says nothing of its C++ standard.
function(check_components prefix dir)
  file(WRITE ${dir}/found/CMakeLists.txt "cmake_minimum_required(VERSION 3.25)\nproject(Found LANGUAGES CXX)\n"
    "find_package(Ambrel CONFIG REQUIRED COMPONENTS Runtime Development Tool)\n"
    "message(STATUS \"tool: \${AMBREL_EXECUTABLE}\")\n"
    "add_executable(my_host main.cpp)\n"
    "target_link_libraries(my_host PRIVATE Ambrel::ambrel)\n")
  file(WRITE ${dir}/found/main.cpp "#include <Ambrel/DotNetSupport.h>\n"
    "int main() { return Ambrel::ComponentPath().IsEmpty() ? 1 : 0; }\n")
  run_and_expect("tool: ${prefix}/bin/ambrel" ${CMAKE_COMMAND} -S ${dir}/found -B ${dir}/found/build -DCMAKE_PREFIX_PATH=${prefix})
  run(${CMAKE_COMMAND} --build ${dir}/found/build)
  file(WRITE ${dir}/unknown/CMakeLists.txt "cmake_minimum_required(VERSION 3.25)\nproject(Unknown LANGUAGES CXX)\n"
    "find_package(Ambrel CONFIG REQUIRED COMPONENTS Runtime Compiler)\n")
  execute_process(COMMAND ${CMAKE_COMMAND} -S ${dir}/unknown -B ${dir}/unknown/build -DCMAKE_PREFIX_PATH=${prefix}
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  string(REGEX REPLACE "[ \n]+" " " output "${output}")
  if(result EQUAL 0 OR NOT output MATCHES "no component \"Compiler\"; its components are Runtime, Development, Tool")
    message(FATAL_ERROR "find_package with an unknown component said (${result}):\n${output}")
  endif()
endfunction()

function(expect_example_host_output executable)
  run(${executable})
  if(NOT last_output MATCHES "\\(1,38\\): error CS0103: The name 'nmae' does not exist" OR NOT last_output MATCHES "Hello, host")
    message(FATAL_ERROR "The host example printed:\n${last_output}")
  endif()
endfunction()

# examples/host with find_package and the README's lines, as a position-independent executable;
# installed with its C#-only run-time files into install_prefix.
function(build_example_host prefix dir install_prefix)
  run(${CMAKE_COMMAND} -S ${SOURCE_DIR}/examples/host -B ${dir} -DCMAKE_PREFIX_PATH=${prefix}
    -DCMAKE_POSITION_INDEPENDENT_CODE=ON)
  run(${CMAKE_COMMAND} --build ${dir})
  expect_example_host_output(${dir}/host_example)
  run(${CMAKE_COMMAND} --install ${dir} --prefix ${install_prefix})
  file(GLOB left_out ${install_prefix}/lib/ambrel/Ambrel.JScript* ${install_prefix}/lib/ambrel/Microsoft.CodeAnalysis.VisualBasic*
    ${install_prefix}/lib/ambrel/Ambrel.Host.dll ${install_prefix}/lib/ambrel/Ambrel.Tool.Probe.dll)
  if(left_out OR NOT EXISTS ${install_prefix}/lib/ambrel/Ambrel.Managed.dll)
    message(FATAL_ERROR "The C#-only deployment is wrong: ${left_out}")
  endif()
  expect_example_host_output(${install_prefix}/bin/host_example)
endfunction()

# examples/host compiled with the flags of pkg-config alone (and C++20, as the README says).
function(build_pkg_config_host prefix libdir dir)
  file(MAKE_DIRECTORY ${dir})
  set(ENV{PKG_CONFIG_PATH} ${prefix}/${libdir}/pkgconfig)
  run(pkg-config --cflags --libs ambrel)
  separate_arguments(flags UNIX_COMMAND "${last_output}")
  run(pkg-config --variable=libdir ambrel)
  string(STRIP "${last_output}" libdir_path)
  run(${CXX} -std=c++20 -o ${dir}/host_example ${SOURCE_DIR}/examples/host/main.cpp ${flags} -Wl,-rpath,${libdir_path})
  expect_example_host_output(${dir}/host_example)
  unset(ENV{PKG_CONFIG_PATH})
endfunction()

# A host whose interface assembly (compiled here by the installed tool) lies in the component's directory.
function(build_interface_host prefix scripts dir install_prefix)
  file(COPY ${SOURCE_DIR}/Tests/Sdk/InterfaceHost/Listener.cs DESTINATION ${scripts})
  file(RENAME ${scripts}/Listener.cs ${scripts}/Listening.cs)
  tool(NAME "the host's interface assembly" DIR ${scripts} COMMAND ${prefix}/bin/ambrel check --assembly -o listening Listening.cs)
  run(${CMAKE_COMMAND} -S ${SOURCE_DIR}/Tests/Sdk/InterfaceHost -B ${dir} -DCMAKE_PREFIX_PATH=${prefix}
    -DLISTENER_ASSEMBLY=${scripts}/listening/Listening.dll)
  run(${CMAKE_COMMAND} --build ${dir})
  run(${CMAKE_COMMAND} --install ${dir} --prefix ${install_prefix})
  run_and_expect("the host heard: a script's words" ${install_prefix}/bin/interface_host)
endfunction()

# Without its list of assemblies, or with a damaged one, the component does not start, and says why.
function(check_damaged_list prefix libdir scripts)
  set(damaged ${WORK_DIR}/damaged)
  file(COPY ${prefix}/ DESTINATION ${damaged})
  set(list ${damaged}/${libdir}/ambrel/Ambrel.Managed.deps.json)
  file(REMOVE ${list})
  tool(NAME "missing list" DIR ${scripts} EXIT 2 ERR "cannot start: .*Ambrel\\.Managed\\.deps\\.json"
    COMMAND ${damaged}/bin/ambrel check hello.cs)
  file(WRITE ${list} "{ \"targets\": ")
  tool(NAME "damaged list" DIR ${scripts} EXIT 2 ERR "Ambrel\\.Managed\\.deps\\.json \\(the list of its assemblies\\)"
    COMMAND ${damaged}/bin/ambrel check hello.cs)
endfunction()
