target_sources(velmora_game PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/audio_controller_launcher.cpp
  ${CMAKE_CURRENT_LIST_DIR}/global_sound_component.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sound_manager.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sound_manager2.cpp
)
target_sources(velmora_game PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/animation_clip.cpp
  ${CMAKE_CURRENT_LIST_DIR}/animation_utility.cpp
  ${CMAKE_CURRENT_LIST_DIR}/animator.cpp
  ${CMAKE_CURRENT_LIST_DIR}/transition_component.cpp
  ${CMAKE_CURRENT_LIST_DIR}/transition_effect.cpp
  ${CMAKE_CURRENT_LIST_DIR}/transition_preset_data.cpp
)
