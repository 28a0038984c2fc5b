# Checks that includes only point downwards:
#   cmake -DROOT=<repository or fixture tree> -P scripts/check-includes.cmake
# The engine (src/engine) never includes the game. A game folder (src/game/<floor>) includes
# only its own floor and the floors below it, in the order of GAME_FLOORS (bottom first; the
# same order docs/architecture.md explains). Includes are written from src/ ("game/tables/x.h"),
# so a path climbing with ".." is refused too. Prints every offending line as file:line and
# fails when there is one.
cmake_minimum_required(VERSION 3.20)

set(GAME_FLOORS story tables config locale storage resources media ui assetbundles chat collections cloud screens services app)

# Upward includes that are still to be removed, as "<file>|<included path>". Each entry must
# still occur: one that no longer does is reported so that the list only ever shrinks. A fixture
# tree is checked with -DPENDING_UPWARD= (none).
if(NOT DEFINED PENDING_UPWARD)
  set(PENDING_UPWARD)
endif()

if(NOT DEFINED ROOT)
  message(FATAL_ERROR "check-includes: pass -DROOT=<folder holding src/>")
endif()
get_filename_component(ROOT "${ROOT}" ABSOLUTE)

set(problems "")
set(pending_seen "")

file(GLOB_RECURSE sources RELATIVE "${ROOT}"
     "${ROOT}/src/*.h" "${ROOT}/src/*.hpp" "${ROOT}/src/*.cpp" "${ROOT}/src/*.inl")
list(SORT sources)

foreach(source IN LISTS sources)
  set(owner_floor "")
  set(owner_rank -1)
  if(source MATCHES "^src/engine/")
    set(owner_floor engine)
  elseif(source MATCHES "^src/game/([^/]+)/")
    set(owner_floor "${CMAKE_MATCH_1}")
    list(FIND GAME_FLOORS "${owner_floor}" owner_rank)
    if(owner_rank EQUAL -1)
      list(APPEND problems "${source}: folder game/${owner_floor} has no floor; add it to GAME_FLOORS")
      continue()
    endif()
  endif()

  # One list element per line, for the line numbers: characters that CMake lists treat
  # specially (semicolons, brackets, backslashes) are dropped first; no include path holds them.
  file(READ "${ROOT}/${source}" text)
  string(REGEX REPLACE "[][;\\\\]" "" text "${text}")
  string(REPLACE "\n" ";" all_lines "${text}")
  set(number 0)
  foreach(line IN LISTS all_lines)
    math(EXPR number "${number} + 1")
    if(NOT line MATCHES "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\"")
      continue()
    endif()
    set(included "${CMAKE_MATCH_1}")
    set(where "${source}:${number}: #include \"${included}\"")
    if(included MATCHES "(^|/)\\.\\.(/|$)")
      list(APPEND problems "${where}: include by the path from src/, not with ..")
      continue()
    endif()
    if(NOT included MATCHES "^game/([^/]+)/")
      continue()
    endif()
    set(target_floor "${CMAKE_MATCH_1}")
    if(owner_floor STREQUAL "engine")
      list(APPEND problems "${where}: the engine never includes the game")
      continue()
    endif()
    if(owner_floor STREQUAL "")
      continue()  # src/main.cpp and the like sit above every floor
    endif()
    list(FIND GAME_FLOORS "${target_floor}" target_rank)
    if(target_rank EQUAL -1)
      list(APPEND problems "${where}: game/${target_floor} has no floor")
    elseif(target_rank GREATER owner_rank)
      if("${source}|${included}" IN_LIST PENDING_UPWARD)
        list(APPEND pending_seen "${source}|${included}")
      else()
        list(APPEND problems
             "${where}: ${owner_floor} may not include ${target_floor}, a floor above it")
      endif()
    endif()
  endforeach()
endforeach()

foreach(entry IN LISTS PENDING_UPWARD)
  if(NOT entry IN_LIST pending_seen)
    string(REPLACE "|" " -> " shown "${entry}")
    list(APPEND problems
         "${shown}: no longer included; remove it from PENDING_UPWARD in scripts/check-includes.cmake")
  endif()
endforeach()

if(problems)
  list(LENGTH problems count)
  string(REPLACE ";" "\n" report "${problems}")
  message(FATAL_ERROR "check-includes: ${count} include(s) break the floor order:\n${report}")
endif()
message(STATUS "check-includes: every include points downwards")
