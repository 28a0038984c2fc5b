# cloud_bench: the cloud save's client on loopback against a fixed-reply server in the same
# process: the playing game's frame with a request in flight, and the client's whole save
# against a bare libcurl POST of the same bytes.
add_executable(cloud_bench ${CMAKE_CURRENT_LIST_DIR}/cloud_bench.cpp)
target_link_libraries(cloud_bench PRIVATE velmora_game velmora_engine CURL::libcurl
                      PkgConfig::HTTPLIB GTest::gtest velmora_warnings)
# The test tree's storage sandbox (gtest) gives each part its own folder.
target_include_directories(cloud_bench PRIVATE ${PROJECT_SOURCE_DIR}/tests)
target_compile_definitions(cloud_bench PRIVATE VELMORA_DATA_DIR="${PROJECT_BINARY_DIR}/data")
add_dependencies(cloud_bench velmora_data)
