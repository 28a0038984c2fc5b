velmora_add_tests(velmora_tests_story
  ${CMAKE_CURRENT_LIST_DIR}/node_id_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/value_parsers_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/vocabulary_test.cpp
)
