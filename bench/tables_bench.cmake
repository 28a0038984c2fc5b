# tables_bench: parsing and registering a full-size data set, warm and in a new process per
# sample, against reading its bytes from disk in the same run.
include(${CMAKE_CURRENT_LIST_DIR}/generated_data_set.cmake)
add_executable(tables_bench ${CMAKE_CURRENT_LIST_DIR}/tables_bench.cpp)
target_link_libraries(tables_bench PRIVATE velmora_bench_data velmora_tables velmora_warnings)
