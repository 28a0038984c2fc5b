target_sources(velmora_game PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/binary_reader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/binary_writer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/records.cpp
  ${CMAKE_CURRENT_LIST_DIR}/table.cpp
  ${CMAKE_CURRENT_LIST_DIR}/table_load.cpp
)
target_sources(velmora_game PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/data_base_manager.cpp
  ${CMAKE_CURRENT_LIST_DIR}/key_value_parser.cpp
)
