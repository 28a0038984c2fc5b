target_sources(velmora_game PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/app_configuration.cpp
  ${CMAKE_CURRENT_LIST_DIR}/version_info.cpp
  ${CMAKE_CURRENT_LIST_DIR}/core.cpp
  ${CMAKE_CURRENT_LIST_DIR}/scene.cpp
  ${CMAKE_CURRENT_LIST_DIR}/prefabs.cpp
  ${CMAKE_CURRENT_LIST_DIR}/app_main.cpp
  ${CMAKE_CURRENT_LIST_DIR}/bundle_patch_flow.cpp
  ${CMAKE_CURRENT_LIST_DIR}/command_line.cpp
)
