target_sources(velmora_game PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/command_dic.cpp
  ${CMAKE_CURRENT_LIST_DIR}/command_values.cpp
  ${CMAKE_CURRENT_LIST_DIR}/conditions.cpp
  ${CMAKE_CURRENT_LIST_DIR}/progress_commands.cpp
  ${CMAKE_CURRENT_LIST_DIR}/screen_commands.cpp
  ${CMAKE_CURRENT_LIST_DIR}/show_command.cpp
)
