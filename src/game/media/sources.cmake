target_sources(velmora_game PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/sound_manager.cpp
  ${CMAKE_CURRENT_LIST_DIR}/font_manager.cpp
)
