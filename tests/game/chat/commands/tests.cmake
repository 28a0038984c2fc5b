velmora_add_tests(velmora_tests_commands
  ${CMAKE_CURRENT_LIST_DIR}/conditions_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/progress_commands_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/show_command_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/screen_commands_test.cpp
)
