target_sources(velmora_game PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/data_error.cpp
  ${CMAKE_CURRENT_LIST_DIR}/value_parsers.cpp
)
