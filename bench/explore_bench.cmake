# explore_bench: storyc explore's search over a generated 16-chapter story (states per CPU second,
# its time against the table load) and storyc check against the table load.
include(${CMAKE_CURRENT_LIST_DIR}/generated_data_set.cmake)
add_executable(explore_bench ${CMAKE_CURRENT_LIST_DIR}/explore_bench.cpp)
target_link_libraries(explore_bench PRIVATE velmora_bench_data velmora_storyc_engine velmora_warnings)
target_compile_definitions(explore_bench PRIVATE VELMORA_DATA_DIR="${PROJECT_BINARY_DIR}/data")
