velmora_add_tests(velmora_tests_listview
  ${CMAKE_CURRENT_LIST_DIR}/height_index_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/list_view_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/list_view_template_test.cpp
)
