velmora_add_tests(velmora_tests_pool
  ${CMAKE_CURRENT_LIST_DIR}/object_pool_test.cpp
)
