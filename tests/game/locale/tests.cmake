velmora_add_tests(velmora_tests_locale
  ${CMAKE_CURRENT_LIST_DIR}/locale_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/qelm_util_test.cpp
)
