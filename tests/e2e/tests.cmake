# End-to-end runs of the real game binary, headless, on the built demo data: each script's
# printed output is compared with tests/e2e/expected/<script>.transcript (VELMORA_E2E_UPDATE=1
# rewrites those files). Screenshots land in <build>/e2e-screenshots for a person to look at.
# first_session and resumed_session share one save folder: the second is the restart.
set(VELMORA_E2E_DIR ${PROJECT_BINARY_DIR}/e2e)
set(VELMORA_E2E_SHOTS ${PROJECT_BINARY_DIR}/e2e-screenshots)

# Builds the game and its data before the runs, so `ctest` alone tests what is in the tree.
add_test(NAME e2e_build
         COMMAND ${CMAKE_COMMAND} --build ${PROJECT_BINARY_DIR} --target velmora velmora_data)
# Alone: a rebuild must not rewrite the data folder under tests that are reading it.
set_tests_properties(e2e_build PROPERTIES FIXTURES_SETUP e2e_game TIMEOUT 600 RUN_SERIAL ON
                                          LABELS e2e)

function(velmora_add_e2e name save)
  add_test(NAME e2e_${name}
           COMMAND ${CMAKE_COMMAND} -DVELMORA=$<TARGET_FILE:velmora> -DDATA=${PROJECT_BINARY_DIR}/data
                   -DSAVE_DIR=${VELMORA_E2E_DIR}/${save}/save
                   -DSCRIPT=${CMAKE_CURRENT_LIST_DIR}/${name}.script
                   -DEXPECTED=${CMAKE_CURRENT_LIST_DIR}/expected/${name}.transcript
                   -DSHOTS=${VELMORA_E2E_SHOTS} -DSTORY=${PROJECT_SOURCE_DIR}/content/demo ${ARGN}
                   -P ${CMAKE_CURRENT_LIST_DIR}/run_script.cmake)
  set_tests_properties(e2e_${name} PROPERTIES FIXTURES_REQUIRED e2e_game TIMEOUT 60 LABELS e2e)
endfunction()

velmora_add_e2e(first_session session -DFRESH_SAVE=ON)
velmora_add_e2e(resumed_session session)
velmora_add_e2e(chapter_ends ends -DFRESH_SAVE=ON)
velmora_add_e2e(over_screens screens -DFRESH_SAVE=ON)
velmora_add_e2e(scroll_back_prep window -DFRESH_SAVE=ON)
velmora_add_e2e(scroll_back window -DWINDOW=ON)
velmora_add_e2e(timeline timeline -DFRESH_SAVE=ON)
velmora_add_e2e(collections collections -DFRESH_SAVE=ON)
set_tests_properties(e2e_first_session PROPERTIES FIXTURES_SETUP e2e_saved_session)
set_tests_properties(e2e_scroll_back_prep PROPERTIES FIXTURES_SETUP e2e_window_chat)
set_tests_properties(e2e_scroll_back PROPERTIES FIXTURES_REQUIRED "e2e_game;e2e_window_chat"
                                                SKIP_REGULAR_EXPRESSION "no window run")
set_tests_properties(e2e_resumed_session PROPERTIES FIXTURES_REQUIRED "e2e_game;e2e_saved_session")

# The real binary and its save folder: unwritable saves, quit signals, kills at every storage
# step of a session and of the start-up repair (tests run by gtest, one process per run).
add_executable(e2e_storage_tests ${CMAKE_CURRENT_LIST_DIR}/storage_process_test.cpp)
target_link_libraries(e2e_storage_tests PRIVATE velmora_engine GTest::gtest GTest::gtest_main
                      velmora_warnings)
target_include_directories(e2e_storage_tests PRIVATE ${PROJECT_SOURCE_DIR}/tests)
target_compile_definitions(e2e_storage_tests PRIVATE VELMORA_GAME="$<TARGET_FILE:velmora>"
                           VELMORA_DATA="${PROJECT_BINARY_DIR}/data")
gtest_discover_tests(e2e_storage_tests DISCOVERY_TIMEOUT 60
                     PROPERTIES LABELS e2e FIXTURES_REQUIRED e2e_game TIMEOUT 900)

# The real binary's cloud save and load through the settings screen against loopback services:
# the failures by their code's name, and no secret in anything the game prints.
add_executable(e2e_cloud_tests ${CMAKE_CURRENT_LIST_DIR}/cloud_process_test.cpp)
target_link_libraries(e2e_cloud_tests PRIVATE velmora_engine PkgConfig::HTTPLIB GTest::gtest
                      GTest::gtest_main velmora_warnings)
target_include_directories(e2e_cloud_tests PRIVATE ${PROJECT_SOURCE_DIR}/tests)
target_compile_definitions(e2e_cloud_tests PRIVATE VELMORA_GAME="$<TARGET_FILE:velmora>"
                           VELMORA_DATA="${PROJECT_BINARY_DIR}/data")
gtest_discover_tests(e2e_cloud_tests DISCOVERY_TIMEOUT 60
                     PROPERTIES LABELS e2e FIXTURES_REQUIRED e2e_game TIMEOUT 300)

# The real binary against the real save service on loopback: a cloud save on one device loaded
# on another with the same account, the service's own refusals, and the notice it serves.
add_executable(e2e_cloud_service_tests ${CMAKE_CURRENT_LIST_DIR}/cloud_service_test.cpp)
target_link_libraries(e2e_cloud_service_tests PRIVATE velmora_engine velmora_test_saved_process
                      PkgConfig::HTTPLIB GTest::gtest GTest::gtest_main velmora_warnings)
target_include_directories(e2e_cloud_service_tests PRIVATE ${PROJECT_SOURCE_DIR}/tests)
target_compile_definitions(e2e_cloud_service_tests PRIVATE VELMORA_GAME="$<TARGET_FILE:velmora>"
                           VELMORA_DATA="${PROJECT_BINARY_DIR}/data"
                           VELMORA_SHOTS="${VELMORA_E2E_SHOTS}")
gtest_discover_tests(e2e_cloud_service_tests DISCOVERY_TIMEOUT 60
                     PROPERTIES LABELS e2e FIXTURES_REQUIRED e2e_game TIMEOUT 300)

# The real binary against a patch server on loopback (cpp-httplib inside the test): consent,
# download, the cache on a second run, a stalled download's timeout, a refused bundle.
add_executable(e2e_patch_tests ${CMAKE_CURRENT_LIST_DIR}/patch_process_test.cpp)
target_link_libraries(e2e_patch_tests PRIVATE GTest::gtest GTest::gtest_main PkgConfig::HTTPLIB
                      Threads::Threads velmora_warnings)
target_include_directories(e2e_patch_tests PRIVATE ${PROJECT_SOURCE_DIR}/tests)
target_compile_definitions(e2e_patch_tests PRIVATE VELMORA_GAME="$<TARGET_FILE:velmora>"
                           VELMORA_DATA="${PROJECT_BINARY_DIR}/data"
                           VELMORA_PATCH="${PROJECT_BINARY_DIR}/patch")
# The stalled download waits out 100 game seconds, which a request in flight stretches to about
# real time (several times that in the sanitizer build).
gtest_discover_tests(e2e_patch_tests DISCOVERY_TIMEOUT 60
                     PROPERTIES LABELS e2e FIXTURES_REQUIRED e2e_game TIMEOUT 900)
