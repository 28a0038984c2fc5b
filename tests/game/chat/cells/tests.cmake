velmora_add_tests(velmora_tests_cells
  ${CMAKE_CURRENT_LIST_DIR}/prefab_manager_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/message_cells_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/select_cell_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/popover_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cells_render_test.cpp
)
