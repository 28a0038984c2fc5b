velmora_add_tests(velmora_tests_tools
  ${CMAKE_CURRENT_LIST_DIR}/storyc_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/story_check_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/explore_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/story_map_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/text_fit_test.cpp
)
target_link_libraries(velmora_tests_tools PRIVATE velmora_storyc velmora_storyc_engine)
# Fixture tables compiled by the build, read back through the game's loader.
velmora_compile_tables(velmora_storyc_fixtures
  SOURCE_DIR ${CMAKE_CURRENT_LIST_DIR}/fixtures
  OUTPUT_DIR ${PROJECT_BINARY_DIR}/tests/tools/fixture_data)
add_dependencies(velmora_tests_tools velmora_storyc_fixtures)

# The floor order of the includes: the real tree passes, fixture trees show each kind of fault.
set(include_check ${PROJECT_SOURCE_DIR}/scripts/check-includes.cmake)
set(include_fixtures ${CMAKE_CURRENT_LIST_DIR}/include_check)
add_test(NAME include_order
         COMMAND ${CMAKE_COMMAND} -DROOT=${PROJECT_SOURCE_DIR} -P ${include_check})
function(velmora_include_fixture_test name tree expect)
  cmake_parse_arguments(PARSE_ARGV 3 arg "" "PENDING" "MESSAGES")
  add_test(NAME include_order_${name}
           COMMAND ${CMAKE_COMMAND} -DCHECK=${include_check} -DROOT=${include_fixtures}/${tree}
                   -DEXPECT=${expect} "-DPENDING=${arg_PENDING}" "-DMESSAGES=${arg_MESSAGES}"
                   -P ${include_fixtures}/expect.cmake)
  set_tests_properties(include_order_${name} PROPERTIES LABELS tools)
endfunction()
velmora_include_fixture_test(downward_tree_passes clean pass)
velmora_include_fixture_test(upward_include_fails upward fail MESSAGES
  "src/game/story/ids.h:5: #include \"game/tables/rows.h\": story may not include tables")
velmora_include_fixture_test(engine_including_game_fails engine_to_game fail MESSAGES
  "src/engine/core/context.h:3: #include \"game/story/ids.h\": the engine never includes the game")
velmora_include_fixture_test(climbing_path_and_unknown_folder_fail stray fail MESSAGES
  "src/game/story/ids.h:3: #include \"../tables/rows.h\": include by the path from src/"
  "folder game/gadgets has no floor")
velmora_include_fixture_test(stale_pending_entry_fails clean fail
  PENDING "src/game/story/ids.h|game/app/root.h" MESSAGES
  "src/game/story/ids.h -> game/app/root.h: no longer included")
set_tests_properties(include_order PROPERTIES LABELS tools)
# storyc links the tables library and what lies below it, nothing of the presentation: no SDL
# (nor its add-ons), ICU, fontconfig or FreeType, neither among the libraries CMake links it
# with (followed through every library's own links) nor among the binary's shared libraries.
function(velmora_link_closure target out)
  set(seen)
  set(queue ${target})
  while(queue)
    list(POP_FRONT queue item)
    string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" item "${item}")
    if(item IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${item})
    if(TARGET ${item})
      get_target_property(direct ${item} LINK_LIBRARIES)
      get_target_property(interface ${item} INTERFACE_LINK_LIBRARIES)
      foreach(library IN LISTS direct interface)
        if(library)
          list(APPEND queue ${library})
        endif()
      endforeach()
    endif()
  endwhile()
  set(${out} ${seen} PARENT_SCOPE)
endfunction()
velmora_link_closure(storyc storyc_links)
add_test(NAME Storyc.LinksWithoutThePresentation
         COMMAND ${CMAKE_COMMAND} "-DLIBRARIES=${storyc_links}" -DBINARY=$<TARGET_FILE:storyc>
                 -P ${CMAKE_CURRENT_LIST_DIR}/check_storyc_links.cmake)
set_tests_properties(Storyc.LinksWithoutThePresentation PROPERTIES LABELS tools)
# The writers' story check passes on the demo's sources.
add_test(NAME Storyc.ChecksTheDemoStory COMMAND storyc check ${PROJECT_SOURCE_DIR}/content/demo)
set_tests_properties(Storyc.ChecksTheDemoStory PROPERTIES LABELS tools)
# A path storyc explore prints replays in the game: its script plays a new game to the ending.
add_test(NAME Storyc.ExploredPathReplaysInTheGame
         COMMAND ${CMAKE_COMMAND} -DSTORYC=$<TARGET_FILE:storyc> -DVELMORA=$<TARGET_FILE:velmora>
                 -DDATA=${PROJECT_BINARY_DIR}/data -DWORK=${CMAKE_CURRENT_BINARY_DIR}/explore-replay
                 -DTARGET=ending:5003 -P ${CMAKE_CURRENT_LIST_DIR}/explore_replay.cmake)
set_tests_properties(Storyc.ExploredPathReplaysInTheGame PROPERTIES LABELS e2e)
