velmora_add_tests(velmora_tests_boot
  ${CMAKE_CURRENT_LIST_DIR}/app_main_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/command_line_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/loading_ui_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/prefabs_test.cpp
)
velmora_add_tests(velmora_tests_title
  ${CMAKE_CURRENT_LIST_DIR}/title_screen_test.cpp
)
# The title screen tests boot on the build's data folder (audio set, atlases, templates).
add_dependencies(velmora_tests_title velmora_data)
