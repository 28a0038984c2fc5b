target_sources(velmora_game PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/api_config.cpp
  ${CMAKE_CURRENT_LIST_DIR}/define.cpp
  ${CMAKE_CURRENT_LIST_DIR}/game_setting.cpp
  ${CMAKE_CURRENT_LIST_DIR}/setting.cpp
)
