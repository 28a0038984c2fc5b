velmora_add_tests(velmora_tests_storage
  ${CMAKE_CURRENT_LIST_DIR}/atomic_file_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/file_read_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/platform_folders_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/preference_store_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/save_codec_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/save_file_test.cpp
)
