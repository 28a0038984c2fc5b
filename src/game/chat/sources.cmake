target_sources(velmora_game PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/value_parsers.cpp
  ${CMAKE_CURRENT_LIST_DIR}/chat_ui_component.cpp
)
include(${CMAKE_CURRENT_LIST_DIR}/commands/sources.cmake)
