# The SDK and the tool as a user gets them: installs into an empty prefix and, with nothing of the
# build tree in the way, runs the installed ambrel on scripts in the three languages, builds
# examples/host against the package with find_package and with pkg-config, runs a host that ships
# its own interface assembly beside the component, then moves the prefix and does it again.
#
# Expects SOURCE_DIR, WORK_DIR, CXX, FEED_DIR (the local package feed of the fixtures) and either BUILD_DIR (a built tree to install) and LIBDIR (its
# CMAKE_INSTALL_LIBDIR), or LIBDIR alone: then the product is configured and built afresh under
# WORK_DIR with that libdir, and that build tree is deleted before anything installed runs.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/InstalledTreeChecks.cmake)

file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
# A compile server started here would outlive the test.
set(ENV{AMBREL_COMPILE_SERVER} off)
set(prefix ${WORK_DIR}/prefix)
if(NOT BUILD_DIR)
  set(BUILD_DIR ${WORK_DIR}/build)
  run(${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${BUILD_DIR} -DCMAKE_INSTALL_LIBDIR=${LIBDIR} -DBUILD_TESTING=OFF
    -DAMBREL_BUILD_BENCHMARKS=OFF)
  run(${CMAKE_COMMAND} --build ${BUILD_DIR} -j 4)
  run(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix})
  file(REMOVE_RECURSE ${BUILD_DIR})
else()
  run(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix})
endif()

# A new user's compile cache, and no library path that could reach the build.
set(ENV{XDG_CACHE_HOME} ${WORK_DIR}/cache)
unset(ENV{LD_LIBRARY_PATH})
unset(ENV{AMBREL_COMPILE_CACHE})

check_layout(${prefix} ${LIBDIR} ${SOURCE_DIR}/docs/HOSTING.md)
check_nothing_names(${prefix} ${LIBDIR} ${BUILD_DIR} ${SOURCE_DIR})
check_exports(${prefix} ${LIBDIR})

file(MAKE_DIRECTORY ${WORK_DIR}/scripts)
file(COPY ${SOURCE_DIR}/examples/scripts/ DESTINATION ${WORK_DIR}/scripts)
run_tool_cases(${prefix} ${WORK_DIR}/scripts)
check_components(${prefix} ${WORK_DIR}/components)

build_example_host(${prefix} ${WORK_DIR}/host ${WORK_DIR}/app)
build_pkg_config_host(${prefix} ${LIBDIR} ${WORK_DIR}/pc-host)
build_interface_host(${prefix} ${WORK_DIR}/scripts ${WORK_DIR}/interface ${WORK_DIR}/interface-app)

# Everything moved: the installed hosts still run, and hosts built against the moved SDK too.
file(RENAME ${prefix} ${WORK_DIR}/moved)
set(prefix ${WORK_DIR}/moved)
file(RENAME ${WORK_DIR}/app ${WORK_DIR}/app-moved)
file(RENAME ${WORK_DIR}/interface-app ${WORK_DIR}/interface-app-moved)
run_moved_tool(${prefix} ${WORK_DIR}/scripts)
run_and_expect("the host heard: a script's words" ${WORK_DIR}/interface-app-moved/bin/interface_host)
expect_example_host_output(${WORK_DIR}/app-moved/bin/host_example)
build_example_host(${prefix} ${WORK_DIR}/host-moved ${WORK_DIR}/app-again)
build_pkg_config_host(${prefix} ${LIBDIR} ${WORK_DIR}/pc-host-moved)
check_damaged_list(${prefix} ${LIBDIR} ${WORK_DIR}/scripts)

file(REMOVE_RECURSE ${WORK_DIR})
