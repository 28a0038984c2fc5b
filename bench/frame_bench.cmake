# frame_bench: one frame of the chat screen (update, layout, software rendering) scrolling a
# 10,000-entry list against a 10-entry one and an empty frame, the ending credits' roll and the
# settings and store slides, measured in the same run.
include(${CMAKE_CURRENT_LIST_DIR}/bench_support.cmake)
add_executable(frame_bench ${CMAKE_CURRENT_LIST_DIR}/frame_bench.cpp)
target_link_libraries(frame_bench PRIVATE velmora_bench_support velmora_game velmora_engine
                      benchmark::benchmark velmora_warnings)
target_compile_definitions(frame_bench PRIVATE VELMORA_DATA_DIR="${PROJECT_BINARY_DIR}/data")
if(TARGET velmora_fonts)
  add_dependencies(frame_bench velmora_fonts)
endif()
add_dependencies(frame_bench velmora_data)  # the over screens' templates
