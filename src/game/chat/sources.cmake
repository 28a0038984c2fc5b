target_sources(velmora_game PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/value_parsers.cpp
)
include(${CMAKE_CURRENT_LIST_DIR}/commands/sources.cmake)
