velmora_add_tests(velmora_tests_bundles
  ${CMAKE_CURRENT_LIST_DIR}/bundle_archive_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/bundle_cache_test.cpp
)
