velmora_add_tests(velmora_tests_cloud
  ${CMAKE_CURRENT_LIST_DIR}/user_game_data_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cloud_flow_test.cpp
)
# The flow tests play the demo story of the build's data folder.
add_dependencies(velmora_tests_cloud velmora_data)
target_link_libraries(velmora_tests_cloud PRIVATE PkgConfig::HTTPLIB)
