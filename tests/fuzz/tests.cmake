# Fuzz targets: each <name>_fuzz.cpp feeds its input to one reader of outside data, seeded with
# the demo's real files. With VELMORA_FUZZ (the fuzz preset: clang with libFuzzer and the
# address and undefined-behaviour sanitizers) each becomes the fuzzer fuzz_<name>, which
# scripts/fuzz.sh runs; in the other builds it links with replay_main.cpp into the test
# fuzz_replay_<name>, which feeds it its seeds and the crash inputs kept in regressions/<name>/.
# The targets, the test layer of the reader they feed and their seeds are listed once, here;
# scripts/fuzz.sh reads them from fuzz-targets.txt in the build folder.
set(fuzz_data ${PROJECT_BINARY_DIR}/data)
set(fuzz_saves ${CMAKE_CURRENT_BINARY_DIR}/fuzz-seeds/saves)
set(fuzz_demo ${PROJECT_SOURCE_DIR}/content/demo)
set(velmora_fuzz_targets
  "table|game|${fuzz_data}/*.bytes"
  "save|engine|${fuzz_saves}/*.bytes|${fuzz_saves}/*.bak1"
  "preferences|engine|${fuzz_saves}/*.bin"
  "template|engine|${fuzz_data}/Prefabs/*.json"
  "atlas|engine|${fuzz_data}/Atlas/*.json"
  "animation_clip|game|${fuzz_data}/Animation_Clips/*.json"
  "audio_configuration|engine|${fuzz_data}/AudioController/*.json"
  "storyc|tools|${fuzz_demo}/*.tsv"
  "script|engine|${PROJECT_SOURCE_DIR}/tests/e2e/*.script|${CMAKE_CURRENT_LIST_DIR}/*.script"
  "key_value|game|${fuzz_demo}/*.tsv"
  "png|engine|${fuzz_data}/*.png"
  "bundle|engine|${PROJECT_BINARY_DIR}/patch/AssetBundles_Test/Linux/1/*")

# A played session's save folder: the seeds of the save and preference targets.
add_custom_command(
  OUTPUT ${fuzz_saves}/AutoSavedGameData.bytes
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${fuzz_saves}
  COMMAND velmora --data ${fuzz_data} --headless --save-dir ${fuzz_saves}
          --script ${CMAKE_CURRENT_LIST_DIR}/seed_session.script
  DEPENDS velmora velmora_data ${CMAKE_CURRENT_LIST_DIR}/seed_session.script
  COMMENT "Playing a session for the save fuzzers' seeds"
  VERBATIM)
add_custom_target(velmora_fuzz_seeds DEPENDS ${fuzz_saves}/AutoSavedGameData.bytes)

set(fuzz_list "")
foreach(entry ${velmora_fuzz_targets})
  string(REPLACE "|" ";" fields "${entry}")
  list(POP_FRONT fields name layer)
  set(source ${CMAKE_CURRENT_LIST_DIR}/${name}_fuzz.cpp)
  set(regressions ${CMAKE_CURRENT_LIST_DIR}/regressions/${name})
  if(VELMORA_FUZZ)
    add_executable(fuzz_${name} ${source})
    target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
    set(target fuzz_${name})
  else()
    add_executable(fuzz_replay_${name} ${source} ${CMAKE_CURRENT_LIST_DIR}/replay_main.cpp)
    set(target fuzz_replay_${name})
    add_test(NAME fuzz_replay_${name} COMMAND ${target} ${fields} ${regressions})
    set_tests_properties(fuzz_replay_${name} PROPERTIES LABELS "${layer};fuzz"
                                                        FIXTURES_REQUIRED fuzz_seeds)
  endif()
  target_link_libraries(${target} PRIVATE velmora_storyc velmora_game velmora_engine
                        velmora_warnings)
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/tests ${PROJECT_SOURCE_DIR})
  string(REPLACE ";" " " seeds "${fields}")
  string(APPEND fuzz_list "${name} $<TARGET_FILE:${target}> ${regressions} ${seeds}\n")
endforeach()
file(GENERATE OUTPUT ${PROJECT_BINARY_DIR}/fuzz-targets.txt CONTENT "${fuzz_list}")

if(NOT VELMORA_FUZZ)
  # After e2e_build, so the game and its data are current; then only the seeds are made, by
  # playing the real binary (hence e2e).
  add_test(NAME fuzz_seeds
           COMMAND ${CMAKE_COMMAND} --build ${PROJECT_BINARY_DIR} --target velmora_fuzz_seeds)
  set_tests_properties(fuzz_seeds PROPERTIES FIXTURES_SETUP fuzz_seeds FIXTURES_REQUIRED e2e_game
                                             TIMEOUT 300 LABELS "e2e;fuzz")
endif()

if(VELMORA_FUZZ)
  add_custom_target(velmora_fuzz_all)
  foreach(entry ${velmora_fuzz_targets})
    string(REGEX REPLACE "\\|.*" "" name "${entry}")
    add_dependencies(velmora_fuzz_all fuzz_${name})
  endforeach()
  add_dependencies(velmora_fuzz_all velmora_fuzz_seeds velmora_data)
endif()
