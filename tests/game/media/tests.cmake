velmora_add_tests(velmora_tests_media
  ${CMAKE_CURRENT_LIST_DIR}/demo_audio_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/global_sound_component_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sound_manager2_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sound_manager_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/startup_volume_test.cpp
)
# The demo audio test reads the built data folder.
add_dependencies(velmora_tests_media velmora_data)
velmora_add_tests(velmora_tests_transitions
  ${CMAKE_CURRENT_LIST_DIR}/animation_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/transition_render_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/transition_test.cpp
)
# The demo preset and clip tests read the built data folder.
add_dependencies(velmora_tests_transitions velmora_data_media)
