velmora_add_tests(velmora_tests_platform
  ${CMAKE_CURRENT_LIST_DIR}/device_info_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/window_test.cpp
)
# The window test feeds events through SDL's own queue.
target_link_libraries(velmora_tests_platform PRIVATE SDL2::SDL2)
