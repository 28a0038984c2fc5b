# velmora_bench_data: the generator of the full-size data set, shared by the benchmark programs
# that load it. Included by each of them; defined once.
include_guard(GLOBAL)
add_library(velmora_bench_data STATIC ${CMAKE_CURRENT_LIST_DIR}/generated_data_set.cpp)
target_include_directories(velmora_bench_data PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(velmora_bench_data PUBLIC velmora_game velmora_engine PRIVATE velmora_warnings)
