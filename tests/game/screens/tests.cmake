velmora_add_tests(velmora_tests_screens
  ${CMAKE_CURRENT_LIST_DIR}/game_screen_test.cpp
)
