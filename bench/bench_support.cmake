# velmora_bench_support: what the frame-measuring benchmark programs share (the thread's CPU
# clock, medians, timed frames, the --frame_png flag, the game booted headless). Included by each
# of them; defined once.
include_guard(GLOBAL)
add_library(velmora_bench_support STATIC ${CMAKE_CURRENT_LIST_DIR}/bench_support.cpp
                                         ${CMAKE_CURRENT_LIST_DIR}/headless_game.cpp)
target_include_directories(velmora_bench_support PUBLIC ${CMAKE_CURRENT_LIST_DIR})
# The test tree's storage sandbox gives each booted game its own save folder.
target_include_directories(velmora_bench_support PRIVATE ${PROJECT_SOURCE_DIR}/tests)
target_link_libraries(velmora_bench_support PUBLIC velmora_game velmora_engine
                      PRIVATE GTest::gtest velmora_warnings)
