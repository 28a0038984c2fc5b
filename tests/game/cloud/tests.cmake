velmora_add_tests(velmora_tests_cloud
  ${CMAKE_CURRENT_LIST_DIR}/user_game_data_test.cpp
)
target_link_libraries(velmora_tests_cloud PRIVATE PkgConfig::HTTPLIB)
