velmora_add_tests(velmora_tests_widgets
  ${CMAKE_CURRENT_LIST_DIR}/button_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/safe_area_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/util_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/widget_templates_test.cpp
)
