velmora_add_tests(velmora_tests_render
  ${CMAKE_CURRENT_LIST_DIR}/canvas_mapping_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/changed_area_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/png_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/software_renderer_test.cpp
)
