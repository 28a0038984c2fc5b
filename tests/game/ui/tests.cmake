velmora_add_tests(velmora_tests_widgets
  ${CMAKE_CURRENT_LIST_DIR}/button_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/safe_area_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/util_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/widget_templates_test.cpp
)
velmora_add_tests(velmora_tests_popups
  ${CMAKE_CURRENT_LIST_DIR}/popup_message_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/popup_manager_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/notification_utility_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/popup_render_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/save_failure_notice_test.cpp
)
# The review request and the cross-promotion notice on the demo data of the build; the notice
# fetches its list and banners from velmora-saved's notice folder.
velmora_add_tests(velmora_tests_outside_links
  ${CMAKE_CURRENT_LIST_DIR}/game_link_notice_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/request_review_test.cpp
)
add_dependencies(velmora_tests_outside_links velmora_data)
target_link_libraries(velmora_tests_outside_links PRIVATE velmora_test_saved_process)
