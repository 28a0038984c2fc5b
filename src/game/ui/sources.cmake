target_sources(velmora_game PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/popup_manager.cpp
  ${CMAKE_CURRENT_LIST_DIR}/notification_utility.cpp
  ${CMAKE_CURRENT_LIST_DIR}/button.cpp
  ${CMAKE_CURRENT_LIST_DIR}/button_alpha_fade_effect.cpp
  ${CMAKE_CURRENT_LIST_DIR}/safe_area_component.cpp
  ${CMAKE_CURRENT_LIST_DIR}/util.cpp
  ${CMAKE_CURRENT_LIST_DIR}/widget_templates.cpp
  ${CMAKE_CURRENT_LIST_DIR}/template_pool.cpp
  ${CMAKE_CURRENT_LIST_DIR}/popup_templates.cpp
  ${CMAKE_CURRENT_LIST_DIR}/popup_message.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ui_popup_main.cpp
  ${CMAKE_CURRENT_LIST_DIR}/text_scale.cpp
  ${CMAKE_CURRENT_LIST_DIR}/save_failure_notice.cpp
  ${CMAKE_CURRENT_LIST_DIR}/request_review_manager.cpp
  ${CMAKE_CURRENT_LIST_DIR}/game_link_notice.cpp
  ${CMAKE_CURRENT_LIST_DIR}/recommendation_games_link.cpp
)
