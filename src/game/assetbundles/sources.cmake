target_sources(velmora_game PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/ab_utility.cpp
  ${CMAKE_CURRENT_LIST_DIR}/asset_bundle_manager.cpp
  ${CMAKE_CURRENT_LIST_DIR}/patch_layout.cpp
)
