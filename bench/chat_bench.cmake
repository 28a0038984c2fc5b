# chat_bench: a generated 5,000-node chapter played headless by the chat runner, on stand-in
# cells and on the real game's cells; nodes per CPU second and the frame time at the end of the
# chapter against its start.
add_executable(chat_bench ${CMAKE_CURRENT_LIST_DIR}/chat_bench.cpp)
target_link_libraries(chat_bench PRIVATE velmora_game velmora_engine benchmark::benchmark
                      GTest::gtest velmora_warnings)
# The test tree's storage sandbox (gtest) gives each game its own save folder.
target_include_directories(chat_bench PRIVATE ${PROJECT_SOURCE_DIR}/tests)
target_compile_definitions(chat_bench PRIVATE VELMORA_DATA_DIR="${PROJECT_BINARY_DIR}/data")
add_dependencies(chat_bench velmora_data)
