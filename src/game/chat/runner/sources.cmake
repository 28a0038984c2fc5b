target_sources(velmora_game PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/next_node.cpp
)
