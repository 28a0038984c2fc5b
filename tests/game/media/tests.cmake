velmora_add_tests(velmora_tests_fonts
  ${CMAKE_CURRENT_LIST_DIR}/font_manager_test.cpp
)
