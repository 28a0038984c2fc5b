target_sources(velmora_game PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/chat_ui_component.cpp
  ${CMAKE_CURRENT_LIST_DIR}/chat_view.cpp
  ${CMAKE_CURRENT_LIST_DIR}/chat_text.cpp
  ${CMAKE_CURRENT_LIST_DIR}/chat_transcript.cpp
  ${CMAKE_CURRENT_LIST_DIR}/headless_chat_views.cpp
  ${CMAKE_CURRENT_LIST_DIR}/prefab_manager.cpp
  ${CMAKE_CURRENT_LIST_DIR}/chat_view_templates.cpp
  ${CMAKE_CURRENT_LIST_DIR}/chat_cell_views.cpp
  ${CMAKE_CURRENT_LIST_DIR}/select_cell.cpp
  ${CMAKE_CURRENT_LIST_DIR}/chat_popovers.cpp
)
include(${CMAKE_CURRENT_LIST_DIR}/commands/sources.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/runner/sources.cmake)
