target_sources(velmora_game PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/chat_log.cpp
  ${CMAKE_CURRENT_LIST_DIR}/chat_runner.cpp
  ${CMAKE_CURRENT_LIST_DIR}/next_node.cpp
)
