# chat_bench: a generated 5,000-node chapter played headless by the chat runner; nodes per CPU
# second and the frame time at the end of the chapter against its start.
add_executable(chat_bench ${CMAKE_CURRENT_LIST_DIR}/chat_bench.cpp)
target_link_libraries(chat_bench PRIVATE velmora_game velmora_engine benchmark::benchmark
                      velmora_warnings)
