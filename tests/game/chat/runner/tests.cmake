velmora_add_tests(velmora_tests_runner
  ${CMAKE_CURRENT_LIST_DIR}/next_node_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/runner_taps_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/runner_timing_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/runner_nodes_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/runner_list_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/demo_chapter_test.cpp
)
target_link_libraries(velmora_tests_runner PRIVATE velmora_storyc)
