velmora_add_tests(velmora_tests_audio
  ${CMAKE_CURRENT_LIST_DIR}/audio_clip_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/audio_configuration_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/audio_manager_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sdl_mixer_backend_test.cpp
)
