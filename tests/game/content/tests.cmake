velmora_add_tests(velmora_tests_content
  ${CMAKE_CURRENT_LIST_DIR}/demo_story_test.cpp
)
# The story checks read the built data folder.
add_dependencies(velmora_tests_content velmora_data)
target_link_libraries(velmora_tests_content PRIVATE velmora_storyc)
