velmora_add_tests(velmora_tests_screens
  ${CMAKE_CURRENT_LIST_DIR}/game_screen_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/over_screens_test.cpp
)
# The tests play the demo story of the build's data folder.
add_dependencies(velmora_tests_screens velmora_data)
