velmora_add_tests(velmora_tests_engine
  ${CMAKE_CURRENT_LIST_DIR}/core/context_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/loop/clock_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/loop/loop_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/loop/random_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/loop/scheduler_test.cpp
)
