# Checks that the native half's layers can be read bottom-up: a file under <ROOT>/<layer>/ includes
# "<other>/..." only for a layer at or below its own. A folder that is not a layer fails too, so that
# a new one gets its place in the order.
# Expects ROOT (the native half's source folder).
cmake_minimum_required(VERSION 3.25)
# Top to bottom.
set(layers Service Compilation Domains Runtime Errors)

file(GLOB folders LIST_DIRECTORIES true RELATIVE ${ROOT} ${ROOT}/*)
set(problems "")
foreach(folder IN LISTS folders)
  if(IS_DIRECTORY ${ROOT}/${folder} AND NOT folder IN_LIST layers)
    string(APPEND problems "  ${folder}/ is not a layer\n")
  endif()
endforeach()
foreach(layer IN LISTS layers)
  list(FIND layers ${layer} level)
  file(GLOB_RECURSE sources RELATIVE ${ROOT} ${ROOT}/${layer}/*.h ${ROOT}/${layer}/*.cpp)
  foreach(source IN LISTS sources)
    file(STRINGS ${ROOT}/${source} includes REGEX "^#include \"[^\"/]+/")
    foreach(include IN LISTS includes)
      string(REGEX REPLACE "^#include \"([^\"/]+)/.*" "\\1" target ${include})
      list(FIND layers ${target} targetLevel)
      if(targetLevel LESS level)
        string(APPEND problems "  ${source}: ${include} (${layer} is below ${target})\n")
      endif()
    endforeach()
  endforeach()
endforeach()
if(problems)
  string(REPLACE ";" " > " order "${layers}")
  message(FATAL_ERROR "Includes against the layer order, top to bottom ${order}:\n${problems}")
endif()
