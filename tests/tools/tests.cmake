velmora_add_tests(velmora_tests_tools
  ${CMAKE_CURRENT_LIST_DIR}/storyc_test.cpp
)
target_link_libraries(velmora_tests_tools PRIVATE velmora_storyc)
# Fixture tables compiled by the build, read back through the game's loader.
velmora_compile_tables(velmora_storyc_fixtures
  SOURCE_DIR ${CMAKE_CURRENT_LIST_DIR}/fixtures
  OUTPUT_DIR ${PROJECT_BINARY_DIR}/tests/tools/fixture_data)
add_dependencies(velmora_tests_tools velmora_storyc_fixtures)
