# Audio: the audio manager with its configuration, clips and sound sources, and the back-ends
# (SDL_mixer, silent, recording).
target_sources(velmora_engine PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/audio_clip.cpp
  ${CMAKE_CURRENT_LIST_DIR}/audio_configuration.cpp
  ${CMAKE_CURRENT_LIST_DIR}/audio_manager.cpp
  ${CMAKE_CURRENT_LIST_DIR}/recording_backend.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sdl_mixer_backend.cpp
  ${CMAKE_CURRENT_LIST_DIR}/silent_backend.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sound_source.cpp
)
target_link_libraries(velmora_engine PRIVATE SDL2_mixer::SDL2_mixer SDL2::SDL2)
