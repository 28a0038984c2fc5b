target_sources(velmora_game PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/font_manager.cpp
  ${CMAKE_CURRENT_LIST_DIR}/resource_manager.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sprite_atlas.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sprite_and_font_service.cpp
)
