# bundle_bench: sprites through a cached bundle against the same files in a data folder, and
# the patcher's download of 12 bundles from a loopback server against a bare libcurl download.
add_executable(bundle_bench ${CMAKE_CURRENT_LIST_DIR}/bundle_bench.cpp)
target_link_libraries(bundle_bench PRIVATE velmora_game velmora_engine PkgConfig::HTTPLIB
                      CURL::libcurl Threads::Threads velmora_warnings)
