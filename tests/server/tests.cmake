# The save service's tests. Both databases are tested against real servers: SQLite files in
# temporary folders, and a throw-away PostgreSQL server that the fixture steps
# server_postgres_start / server_postgres_stop run around the tests that need it.

# Debian's PostgreSQL server binaries (initdb, pg_ctl), newest version first.
file(GLOB velmora_postgres_bins LIST_DIRECTORIES true /usr/lib/postgresql/*/bin)
list(SORT velmora_postgres_bins COMPARE NATURAL ORDER DESCENDING)
list(GET velmora_postgres_bins 0 VELMORA_POSTGRES_BIN)
if(NOT EXISTS "${VELMORA_POSTGRES_BIN}/initdb")
  message(FATAL_ERROR "the save service's tests need PostgreSQL's server (scripts/install-deps.sh)")
endif()

add_library(velmora_test_postgres_server STATIC ${CMAKE_CURRENT_LIST_DIR}/support/postgres_server.cpp)
target_include_directories(velmora_test_postgres_server PUBLIC ${PROJECT_SOURCE_DIR}/tests)
target_compile_definitions(velmora_test_postgres_server PRIVATE
                           VELMORA_POSTGRES_BIN="${VELMORA_POSTGRES_BIN}")
target_link_libraries(velmora_test_postgres_server PRIVATE velmora_warnings)

add_executable(velmora_test_postgres ${CMAKE_CURRENT_LIST_DIR}/support/postgres_fixture.cpp)
target_link_libraries(velmora_test_postgres PRIVATE velmora_test_postgres_server velmora_warnings)

# Starting velmora-saved on a free port, for these tests and the game's end-to-end ones.
add_library(velmora_test_saved_process STATIC ${CMAKE_CURRENT_LIST_DIR}/support/saved_process.cpp)
target_include_directories(velmora_test_saved_process PUBLIC ${PROJECT_SOURCE_DIR}/tests)
target_compile_definitions(velmora_test_saved_process PUBLIC
                           VELMORA_SAVED_BINARY="$<TARGET_FILE:velmora-saved>"
                           VELMORA_SAVED_DEMO_KEYS="${PROJECT_SOURCE_DIR}/server/demo-keys.json")
target_link_libraries(velmora_test_saved_process PRIVATE velmora_warnings)
add_dependencies(velmora_test_saved_process velmora-saved)

set(velmora_postgres_file ${CMAKE_CURRENT_BINARY_DIR}/test-postgres.address)
add_test(NAME server_postgres_start
         COMMAND velmora_test_postgres start ${velmora_postgres_file})
add_test(NAME server_postgres_stop
         COMMAND velmora_test_postgres stop ${velmora_postgres_file})
set_tests_properties(server_postgres_start PROPERTIES FIXTURES_SETUP postgres LABELS server)
set_tests_properties(server_postgres_stop PROPERTIES FIXTURES_CLEANUP postgres LABELS server)

add_executable(velmora_tests_server
  ${CMAKE_CURRENT_LIST_DIR}/save_service_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/saved_program_test.cpp
)
target_link_libraries(velmora_tests_server PRIVATE velmora_saved_lib velmora_test_postgres_server
                      velmora_test_saved_process PkgConfig::HTTPLIB GTest::gtest
                      GTest::gtest_main velmora_warnings)
target_include_directories(velmora_tests_server PRIVATE ${PROJECT_SOURCE_DIR}/tests)
target_compile_definitions(velmora_tests_server PRIVATE
                           VELMORA_SAVED_SOURCE_DIR="${PROJECT_SOURCE_DIR}/server")
gtest_discover_tests(velmora_tests_server DISCOVERY_TIMEOUT 60
                     PROPERTIES LABELS server FIXTURES_REQUIRED postgres
                                ENVIRONMENT "VELMORA_TEST_POSTGRES_FILE=${velmora_postgres_file}")
