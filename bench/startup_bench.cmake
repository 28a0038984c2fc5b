# startup_bench: the boot from a new context to the interactive title on the demo data folder
# and on the full-size generated data set, against reading the folder's files in the same run.
include(${CMAKE_CURRENT_LIST_DIR}/generated_data_set.cmake)
add_executable(startup_bench ${CMAKE_CURRENT_LIST_DIR}/startup_bench.cpp)
target_link_libraries(startup_bench PRIVATE velmora_bench_data velmora_game velmora_engine
                      GTest::gtest velmora_warnings)
# The test tree's storage sandbox (gtest) gives each boot its own folder.
target_include_directories(startup_bench PRIVATE ${PROJECT_SOURCE_DIR}/tests)
target_compile_definitions(startup_bench PRIVATE VELMORA_DATA_DIR="${PROJECT_BINARY_DIR}/data")
add_dependencies(startup_bench velmora_data)
