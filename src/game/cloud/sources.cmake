target_sources(velmora_game PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/game_service_sdk_adapter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/user_game_data.cpp
  ${CMAKE_CURRENT_LIST_DIR}/user_game_data_storage.cpp
)
