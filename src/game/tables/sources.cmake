# The tables library: the binary reader and writer, the records with their field lists, the
# registry and the table files' parse. It sits on the story floor and the engine's core only,
# so storyc links it without the rest of the game. The loader task and the lookups
# (DataBaseManager) stay in the game library: they need the scheduler and the option stores.
add_library(velmora_tables STATIC
  ${CMAKE_CURRENT_LIST_DIR}/binary_reader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/binary_writer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/records.cpp
  ${CMAKE_CURRENT_LIST_DIR}/table.cpp
  ${CMAKE_CURRENT_LIST_DIR}/table_files.cpp
  ${CMAKE_CURRENT_LIST_DIR}/table_text.cpp
)
target_include_directories(velmora_tables PUBLIC ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(velmora_tables PUBLIC velmora_story PRIVATE velmora_warnings)

target_sources(velmora_game PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/data_base_manager.cpp
  ${CMAKE_CURRENT_LIST_DIR}/key_value_parser.cpp
  ${CMAKE_CURRENT_LIST_DIR}/table_load.cpp
)
target_link_libraries(velmora_game PUBLIC velmora_tables)
