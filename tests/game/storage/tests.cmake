velmora_add_tests(velmora_tests_storage_game
  ${CMAKE_CURRENT_LIST_DIR}/save_files_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/progress_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/options_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/faults_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/boot_storage_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/serialization_test.cpp
)
