target_sources(velmora_game PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/comfort_options.cpp
  ${CMAKE_CURRENT_LIST_DIR}/data_manager.cpp
  ${CMAKE_CURRENT_LIST_DIR}/option_setting.cpp
  ${CMAKE_CURRENT_LIST_DIR}/save_records.cpp
  ${CMAKE_CURRENT_LIST_DIR}/system_language.cpp
  ${CMAKE_CURRENT_LIST_DIR}/wall_clock.cpp
)
