# storyc explore writes the replay of its shortest path to an ending; the game plays that script
# from a new game and reaches the ending. STORYC, VELMORA, DATA, WORK and TARGET (kind:id) are set
# by the test.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
execute_process(COMMAND ${STORYC} explore ${DATA} --script ${TARGET} ${WORK}/replay.script
                RESULT_VARIABLE explored OUTPUT_QUIET ERROR_VARIABLE explore_error)
if(NOT explored EQUAL 0)
  message(FATAL_ERROR "storyc explore failed (${explored}): ${explore_error}")
endif()
execute_process(COMMAND ${VELMORA} --headless --data ${DATA} --save-dir ${WORK}/save
                        --script ${WORK}/replay.script
                RESULT_VARIABLE played OUTPUT_VARIABLE output ERROR_VARIABLE play_error)
string(REPLACE ":" " " reached "${TARGET}")
if(NOT played EQUAL 0 OR NOT output MATCHES "reached ${reached}")
  file(READ ${WORK}/replay.script script)
  message(FATAL_ERROR "the replay did not reach ${reached} (${played}):\n${output}${play_error}\n${script}")
endif()
