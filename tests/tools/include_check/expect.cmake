# Runs the include check on one fixture tree and compares its verdict with what is expected:
#   cmake -DCHECK=<check-includes.cmake> -DROOT=<fixture> -DEXPECT=pass|fail
#         [-DPENDING=<entries>] [-DMESSAGES=<line>;<line>...] -P expect.cmake
# For a failing tree every expected message must appear in the report.
execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${ROOT} "-DPENDING_UPWARD=${PENDING}" -P ${CHECK}
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
# The report wraps long lines; compare with its white space folded.
string(REGEX REPLACE "[ \t\r\n]+" " " folded "${output}")
if(EXPECT STREQUAL "pass")
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "expected ${ROOT} to pass the check:\n${output}")
  endif()
  return()
endif()
if(result EQUAL 0)
  message(FATAL_ERROR "expected ${ROOT} to fail the check, it passed:\n${output}")
endif()
foreach(expected IN LISTS MESSAGES)
  string(FIND "${folded}" "${expected}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the report on ${ROOT} lacks \"${expected}\":\n${output}")
  endif()
endforeach()
