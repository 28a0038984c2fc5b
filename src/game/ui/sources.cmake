target_sources(velmora_game PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/popup_manager.cpp
  ${CMAKE_CURRENT_LIST_DIR}/notification_utility.cpp
)
