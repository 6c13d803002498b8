# Checks the core's levels against the includes of the sources under TOP:
# a level of spiral/ includes only its own or lower ones, the programs'
# front ends (cli/, window/) include nothing of the fast path, and no
# include climbs with "../". Run as: cmake -DTOP=<folder> -P check_levels.cmake
# Prints every include that breaks a rule and fails if there was one.

# Lowest first; spiral/CMakeLists.txt links each level to those below it.
set(kLevels numbers raster reference shapes fast draw formats save)

if(NOT DEFINED TOP)
  message(FATAL_ERROR "check_levels: give the folder to check as -DTOP=<folder>")
endif()

set(broken 0)
macro(report file line why)
  message("${file}: ${line}: ${why}")
  math(EXPR broken "${broken} + 1")
endmacro()

# The project's own includes of one file, as a list of paths.
function(includes_of file out)
  file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  set(paths)
  foreach(l IN LISTS lines)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*" "\\1" p "${l}")
    list(APPEND paths "${p}")
  endforeach()
  set(${out} "${paths}" PARENT_SCOPE)
endfunction()

file(GLOB_RECURSE core RELATIVE ${TOP} ${TOP}/spiral/*.h ${TOP}/spiral/*.cpp)
foreach(f IN LISTS core)
  string(REGEX MATCH "^spiral/([a-z_]+)/" _ "${f}")
  list(FIND kLevels "${CMAKE_MATCH_1}" own)
  if(own EQUAL -1)
    report(${f} "-" "not in a level (${kLevels})")
    continue()
  endif()
  includes_of(${TOP}/${f} paths)
  foreach(p IN LISTS paths)
    if(NOT p MATCHES "^spiral/([a-z_]+)/")
      report(${f} "${p}" "includes a core header other than by its path from the top")
      continue()
    endif()
    list(FIND kLevels "${CMAKE_MATCH_1}" theirs)
    if(theirs GREATER own)
      report(${f} "${p}" "includes a level above its own")
    endif()
  endforeach()
endforeach()

file(GLOB_RECURSE fronts RELATIVE ${TOP} ${TOP}/cli/*.h ${TOP}/cli/*.cpp
     ${TOP}/window/*.h ${TOP}/window/*.cpp)
foreach(f IN LISTS fronts)
  includes_of(${TOP}/${f} paths)
  foreach(p IN LISTS paths)
    if(p MATCHES "^spiral/fast/")
      report(${f} "${p}" "a front end includes the fast path (the draw command is its door)")
    endif()
  endforeach()
endforeach()

# The project's own folders only: a build folder's generated sources (moc's)
# climb to the headers they were made from.
set(sources)
foreach(d spiral cli window web tests bench fuzz)
  file(GLOB_RECURSE found RELATIVE ${TOP} ${TOP}/${d}/*.h ${TOP}/${d}/*.cpp)
  list(APPEND sources ${found})
endforeach()
foreach(f IN LISTS sources)
  if(f MATCHES "^tests/levels/uphill/")
    continue()
  endif()
  includes_of(${TOP}/${f} paths)
  foreach(p IN LISTS paths)
    if(p MATCHES "(^|/)\\.\\./")
      report(${f} "${p}" "an include climbs with ../; include by the path from the top")
    endif()
  endforeach()
endforeach()

if(broken GREATER 0)
  message(FATAL_ERROR "check_levels: ${broken} include(s) break the levels")
endif()
message("check_levels: every include keeps to its level")
