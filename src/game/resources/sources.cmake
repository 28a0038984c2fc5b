target_sources(velmora_game PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/resource_manager.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sprite_atlas.cpp
)
