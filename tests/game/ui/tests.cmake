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
# The review request plays its dialogues on the demo data of the build.
velmora_add_tests(velmora_tests_review ${CMAKE_CURRENT_LIST_DIR}/request_review_test.cpp)
add_dependencies(velmora_tests_review velmora_data)
