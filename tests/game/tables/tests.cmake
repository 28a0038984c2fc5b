# The tables library on its own: reader, writer, records, registry and the table files' parse.
velmora_add_library_tests(velmora_tests_tables velmora_tables
  ${CMAKE_CURRENT_LIST_DIR}/binary_io_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/records_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/registry_test.cpp
)
velmora_add_tests(velmora_tests_table_load
  ${CMAKE_CURRENT_LIST_DIR}/table_load_test.cpp
)
velmora_add_tests(velmora_tests_lookups
  ${CMAKE_CURRENT_LIST_DIR}/data_base_manager_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/key_value_parser_test.cpp
)
