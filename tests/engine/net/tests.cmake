velmora_add_tests(velmora_tests_net ${CMAKE_CURRENT_LIST_DIR}/http_client_test.cpp)
target_link_libraries(velmora_tests_net PRIVATE PkgConfig::HTTPLIB)
