# chat_bench: a generated 5,000-node chapter played headless by the chat runner, on stand-in
# cells and on the real game's cells; nodes per CPU second and the frame time at the end of the
# chapter against its start.
include(${CMAKE_CURRENT_LIST_DIR}/bench_support.cmake)
add_executable(chat_bench ${CMAKE_CURRENT_LIST_DIR}/chat_bench.cpp)
target_link_libraries(chat_bench PRIVATE velmora_bench_support velmora_game velmora_engine
                      benchmark::benchmark velmora_warnings)
target_compile_definitions(chat_bench PRIVATE VELMORA_DATA_DIR="${PROJECT_BINARY_DIR}/data")
add_dependencies(chat_bench velmora_data)
