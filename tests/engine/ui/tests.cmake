velmora_add_tests(velmora_tests_ui
  ${CMAKE_CURRENT_LIST_DIR}/components_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/input_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/node_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/rect_transform_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/scroll_view_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/template_test.cpp
)
