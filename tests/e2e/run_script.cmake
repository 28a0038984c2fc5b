# Runs one end-to-end script against the real game binary and checks what it printed.
#   cmake -DVELMORA=... -DDATA=... -DSAVE_DIR=... -DSCRIPT=... -DEXPECTED=... -DSHOTS=...
#         -DSTORY=... [-DFRESH_SAVE=ON] [-DWINDOW=ON] -P run_script.cmake
# WINDOW=ON plays the script in a real window on a virtual X server of its own (xvfb-run), in
# real time; without xvfb-run the run says so and ends (the test counts as skipped).
# The script is copied next to the save folder with two kinds of placeholders filled in:
#   @SHOTS@             the screenshot folder
#   @choice:NODE:N@     option N (1-based) of choice node NODE in the story's English texts,
#                       up to its first line break, read from STORY/Chat<chapter>KOR.tsv now,
#                       so later chapters can be played while their texts are still changing
# The run fails on a non-zero exit or when standard output differs from EXPECTED; with
# VELMORA_E2E_UPDATE=1 in the environment EXPECTED is rewritten instead.
cmake_minimum_required(VERSION 3.20)

foreach(var VELMORA DATA SAVE_DIR SCRIPT EXPECTED SHOTS STORY)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "run_script.cmake: -D${var}=... is missing")
  endif()
endforeach()

if(FRESH_SAVE)
  file(REMOVE_RECURSE "${SAVE_DIR}")
endif()
file(MAKE_DIRECTORY "${SAVE_DIR}" "${SHOTS}")

# Option `option` of choice node `node`, from the English column of its chapter's text table.
function(choice_text node option out)
  string(SUBSTRING "${node}" 0 1 chapter)
  # Read whole: a line split into a list would break at the ';' line breaks inside options.
  file(READ "${STORY}/Chat${chapter}KOR.tsv" table)
  string(REGEX MATCH "\n${node}\t[^\n]*" row "${table}")
  if(NOT row)
    message(FATAL_ERROR "${SCRIPT}: choice node ${node} is not in Chat${chapter}KOR.tsv")
  endif()
  string(STRIP "${row}" row)
  # Columns: num, content, kor, eng, ... A list of the tab-separated fields keeps empty ones.
  string(REPLACE ";" "\n" row "${row}")  # line breaks inside an option, out of list syntax
  string(REPLACE "\t" ";" fields "${row}")
  list(GET fields 3 english)
  string(REPLACE "/" ";" options "${english}")
  math(EXPR index "${option} - 1")
  list(LENGTH options count)
  if(index LESS 0 OR index GREATER_EQUAL count)
    message(FATAL_ERROR "${SCRIPT}: choice node ${node} has no option ${option}")
  endif()
  list(GET options ${index} text)
  string(FIND "${text}" "\n" lineBreak)
  if(lineBreak GREATER_EQUAL 0)
    string(SUBSTRING "${text}" 0 ${lineBreak} text)
  endif()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

file(READ "${SCRIPT}" script)
string(REPLACE "@SHOTS@" "${SHOTS}" script "${script}")
string(REGEX MATCHALL "@choice:[0-9]+:[0-9]+@" tokens "${script}")
list(REMOVE_DUPLICATES tokens)
foreach(token IN LISTS tokens)
  string(REGEX MATCH "@choice:([0-9]+):([0-9]+)@" _ "${token}")
  choice_text(${CMAKE_MATCH_1} ${CMAKE_MATCH_2} text)
  string(REPLACE "${token}" "${text}" script "${script}")
endforeach()
get_filename_component(name "${SCRIPT}" NAME)
set(filled "${SAVE_DIR}/../${name}")
file(WRITE "${filled}" "${script}")

set(launch "${VELMORA}" --headless)
if(WINDOW)
  find_program(XVFB_RUN xvfb-run)
  if(NOT XVFB_RUN)
    message(STATUS "xvfb-run is not installed (scripts/install-deps.sh): no window run")
    return()
  endif()
  # SDL's silent audio driver: a machine without a sound card gives the same output as one with.
  set(launch "${CMAKE_COMMAND}" -E env SDL_AUDIODRIVER=dummy "${XVFB_RUN}" -a
             -s "-screen 0 1080x1920x24" "${VELMORA}" --renderer software --window 540x960)
endif()
execute_process(
  COMMAND ${launch} --lang ENG --seed 1 --script "${filled}" --save-dir "${SAVE_DIR}" --data "${DATA}"
  OUTPUT_VARIABLE output
  ERROR_VARIABLE errors
  RESULT_VARIABLE result
  TIMEOUT 60)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "velmora exited with ${result} on ${filled}\n--- stdout\n${output}\n--- stderr\n${errors}")
endif()

if("$ENV{VELMORA_E2E_UPDATE}" STREQUAL "1")
  file(WRITE "${EXPECTED}" "${output}")
  message(STATUS "rewrote ${EXPECTED}")
  return()
endif()
if(NOT EXISTS "${EXPECTED}")
  message(FATAL_ERROR "${EXPECTED} does not exist; run with VELMORA_E2E_UPDATE=1 to write it\n--- stdout\n${output}")
endif()
file(READ "${EXPECTED}" expected)
if(NOT output STREQUAL expected)
  set(actual "${SAVE_DIR}/../${name}.actual")
  file(WRITE "${actual}" "${output}")
  message(FATAL_ERROR "the output differs from ${EXPECTED}\n(actual output in ${actual}; "
                      "VELMORA_E2E_UPDATE=1 rewrites the expected file)\n--- actual\n${output}")
endif()
