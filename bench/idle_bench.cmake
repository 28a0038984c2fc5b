# idle_bench: the real game in a window on a virtual X server at the title, at a choice and with
# a 1,000-entry chat restored; CPU per second of wall time and peak resident size.
add_executable(idle_bench ${CMAKE_CURRENT_LIST_DIR}/idle_bench.cpp)
target_link_libraries(idle_bench PRIVATE velmora_engine velmora_warnings)
target_compile_definitions(idle_bench PRIVATE VELMORA_BINARY="$<TARGET_FILE:velmora>"
                                              VELMORA_DATA_DIR="${PROJECT_BINARY_DIR}/data")
add_dependencies(idle_bench velmora velmora_data)
