# collections_bench: one frame of each collection tab (update, layout, software rendering) while
# its list scrolls, and the openings of the timeline tab and its route pop-up on the game screen,
# with a generated data set against the demo's sizes, measured in the same run.
include(${CMAKE_CURRENT_LIST_DIR}/bench_support.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/generated_data_set.cmake)
add_executable(collections_bench ${CMAKE_CURRENT_LIST_DIR}/collections_bench.cpp)
target_link_libraries(collections_bench PRIVATE velmora_bench_support velmora_bench_data
                      velmora_game velmora_engine benchmark::benchmark velmora_warnings)
target_include_directories(collections_bench PRIVATE ${PROJECT_SOURCE_DIR}/tests)  # fixtures
target_compile_definitions(collections_bench PRIVATE VELMORA_DATA_DIR="${PROJECT_BINARY_DIR}/data")
if(TARGET velmora_fonts)
  add_dependencies(collections_bench velmora_fonts)
endif()
add_dependencies(collections_bench velmora_data)  # the cell templates and the atlases
