velmora_add_tests(velmora_tests_timeline
  ${CMAKE_CURRENT_LIST_DIR}/timeline_test.cpp
)
# The tests play the demo story of the build's data folder.
add_dependencies(velmora_tests_timeline velmora_data)
