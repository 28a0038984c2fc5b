velmora_add_tests(velmora_tests_services
  ${CMAKE_CURRENT_LIST_DIR}/analytics_adapter_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/reward_ad_cool_time_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/store_test.cpp
)
# The store tests play the demo story of the build's data folder.
add_dependencies(velmora_tests_services velmora_data)
# The analytics tests post to velmora-saved and read its database.
target_link_libraries(velmora_tests_services PRIVATE velmora_test_saved_process SQLite::SQLite3)
