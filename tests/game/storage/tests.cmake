velmora_add_tests(velmora_tests_storage_game
  ${CMAKE_CURRENT_LIST_DIR}/save_files_test.cpp
)
