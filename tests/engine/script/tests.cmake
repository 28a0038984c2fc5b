velmora_add_tests(velmora_tests_script ${CMAKE_CURRENT_LIST_DIR}/script_test.cpp)
