velmora_add_tests(velmora_tests_config
  ${CMAKE_CURRENT_LIST_DIR}/setting_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/define_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/game_setting_test.cpp
)
