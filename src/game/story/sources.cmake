# The story floor: node ids, the script vocabulary and value parsers, the languages, the toast
# queue and the data error sink. It needs only the engine's core, so the tables library and
# storyc build on it without SDL.
add_library(velmora_story STATIC
  ${CMAKE_CURRENT_LIST_DIR}/data_error.cpp
  ${CMAKE_CURRENT_LIST_DIR}/value_parsers.cpp
)
target_include_directories(velmora_story PUBLIC ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(velmora_story PUBLIC velmora_engine_core PRIVATE velmora_warnings)
target_link_libraries(velmora_game PUBLIC velmora_story)
