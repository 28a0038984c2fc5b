velmora_add_tests(velmora_tests_fonts
  ${CMAKE_CURRENT_LIST_DIR}/font_manager_test.cpp
)
velmora_add_tests(velmora_tests_game_resources
  ${CMAKE_CURRENT_LIST_DIR}/resource_manager_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sprite_atlas_test.cpp
)
