velmora_add_library_tests(velmora_tests_crypto velmora_engine_crypto
  ${CMAKE_CURRENT_LIST_DIR}/encryption_test.cpp
)
