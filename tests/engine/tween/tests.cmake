velmora_add_tests(velmora_tests_tween
  ${CMAKE_CURRENT_LIST_DIR}/ease_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tween_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sequence_test.cpp
)
