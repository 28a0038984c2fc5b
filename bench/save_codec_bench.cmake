# save_codec_bench: decoding one record of many fields against many records of one field.
add_executable(save_codec_bench ${CMAKE_CURRENT_LIST_DIR}/save_codec_bench.cpp)
target_link_libraries(save_codec_bench PRIVATE velmora_engine benchmark::benchmark velmora_warnings)
