# storage_bench: one event write against dropping the whole event log, a full save of the play
# position with its backup rotation, the save point with its chat log and the start-up repair of
# a damaged autosave, on a played-through autosave.
add_executable(storage_bench ${CMAKE_CURRENT_LIST_DIR}/storage_bench.cpp)
target_link_libraries(storage_bench PRIVATE velmora_game velmora_engine benchmark::benchmark
                      velmora_warnings)
target_include_directories(storage_bench PRIVATE ${PROJECT_SOURCE_DIR}/tests)  # game_fixtures.h
