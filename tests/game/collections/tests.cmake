velmora_add_tests(velmora_tests_collections
  ${CMAKE_CURRENT_LIST_DIR}/achievements_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/characters_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/timeline_view_test.cpp
)
# The tests play the demo story of the build's data folder.
add_dependencies(velmora_tests_collections velmora_data)
