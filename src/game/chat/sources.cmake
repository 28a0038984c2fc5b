target_sources(velmora_game PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/value_parsers.cpp
  ${CMAKE_CURRENT_LIST_DIR}/chat_ui_component.cpp
  ${CMAKE_CURRENT_LIST_DIR}/chat_text.cpp
  ${CMAKE_CURRENT_LIST_DIR}/chat_transcript.cpp
  ${CMAKE_CURRENT_LIST_DIR}/headless_chat_views.cpp
)
include(${CMAKE_CURRENT_LIST_DIR}/commands/sources.cmake)
