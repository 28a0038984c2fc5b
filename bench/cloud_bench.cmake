# cloud_bench: (a) the save service under 32 clients on SQLite and PostgreSQL against the same
# HTTP server answering fixed replies; the cloud save's client on loopback against a
# fixed-reply server in the same process: the playing game's frame with a request in flight,
# and the client's whole save against a bare libcurl POST of the same bytes.
add_executable(cloud_bench ${CMAKE_CURRENT_LIST_DIR}/cloud_bench.cpp)
target_link_libraries(cloud_bench PRIVATE velmora_game velmora_engine CURL::libcurl
                      PkgConfig::HTTPLIB GTest::gtest velmora_warnings)
# The test tree's storage sandbox (gtest) gives each part its own folder.
target_include_directories(cloud_bench PRIVATE ${PROJECT_SOURCE_DIR}/tests)
target_compile_definitions(cloud_bench PRIVATE VELMORA_DATA_DIR="${PROJECT_BINARY_DIR}/data")
add_dependencies(cloud_bench velmora_data)
# Case (a) needs the test tree's throw-away PostgreSQL server.
if(TARGET velmora_test_postgres_server)
  target_sources(cloud_bench PRIVATE ${CMAKE_CURRENT_LIST_DIR}/cloud_bench_service.cpp)
  target_link_libraries(cloud_bench PRIVATE velmora_saved_lib velmora_test_postgres_server)
  target_compile_definitions(cloud_bench PRIVATE VELMORA_BENCH_SAVE_SERVICE)
endif()
