# The table compiler: a library (used by the program and its tests) and the storyc program.
add_library(velmora_storyc STATIC
  ${CMAKE_CURRENT_LIST_DIR}/storyc.cpp
  ${CMAKE_CURRENT_LIST_DIR}/subcommand.cpp
  ${CMAKE_CURRENT_LIST_DIR}/subcommands.cpp
  ${CMAKE_CURRENT_LIST_DIR}/node_links.cpp
  ${CMAKE_CURRENT_LIST_DIR}/story_folder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/story_check.cpp
  ${CMAKE_CURRENT_LIST_DIR}/check_command.cpp
)
target_include_directories(velmora_storyc PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(velmora_storyc PUBLIC velmora_tables PRIVATE nlohmann_json::nlohmann_json
                      velmora_warnings)

add_executable(storyc ${CMAKE_CURRENT_LIST_DIR}/main.cpp)
target_link_libraries(storyc PRIVATE velmora_storyc velmora_warnings)
set_target_properties(storyc PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR})

# velmora_compile_tables(<target> SOURCE_DIR <dir> OUTPUT_DIR <dir> [ALL])
# Adds a target that compiles every <Table>.tsv of SOURCE_DIR into OUTPUT_DIR/<Table>.bytes with
# storyc. It reruns when a source or storyc changes; sources added later are picked up at the
# next configure. Make test programs depend on it to use small fixture tables.
function(velmora_compile_tables target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "ALL" "SOURCE_DIR;OUTPUT_DIR" "")
  if(NOT arg_SOURCE_DIR OR NOT arg_OUTPUT_DIR)
    message(FATAL_ERROR "velmora_compile_tables(${target}): SOURCE_DIR and OUTPUT_DIR are required")
  endif()
  file(GLOB sources CONFIGURE_DEPENDS ${arg_SOURCE_DIR}/*.tsv)
  set(stamp ${CMAKE_CURRENT_BINARY_DIR}/${target}.stamp)
  add_custom_command(
    OUTPUT ${stamp}
    COMMAND storyc build ${arg_SOURCE_DIR} ${arg_OUTPUT_DIR}
    COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
    DEPENDS storyc ${sources}
    COMMENT "Compiling tables ${arg_SOURCE_DIR} -> ${arg_OUTPUT_DIR}"
    VERBATIM)
  if(arg_ALL)
    add_custom_target(${target} ALL DEPENDS ${stamp})
  else()
    add_custom_target(${target} DEPENDS ${stamp})
  endif()
endfunction()

# storyc-engine: the subcommands that need the engine (the chat runner, the software renderer,
# fonts), which storyc starts from beside itself, so storyc itself stays free of SDL.
add_library(velmora_storyc_engine STATIC
  ${CMAKE_CURRENT_LIST_DIR}/engine/explore.cpp
  ${CMAKE_CURRENT_LIST_DIR}/engine/explore_command.cpp
  ${CMAKE_CURRENT_LIST_DIR}/engine/graph_command.cpp
  ${CMAKE_CURRENT_LIST_DIR}/engine/measured_check_command.cpp
  ${CMAKE_CURRENT_LIST_DIR}/engine/story_map.cpp
  ${CMAKE_CURRENT_LIST_DIR}/engine/subcommands.cpp
  ${CMAKE_CURRENT_LIST_DIR}/engine/text_fit.cpp
)
target_link_libraries(velmora_storyc_engine PUBLIC velmora_storyc velmora_game velmora_engine
                      PRIVATE nlohmann_json::nlohmann_json velmora_warnings)
add_executable(storyc-engine ${CMAKE_CURRENT_LIST_DIR}/engine/main.cpp)
target_link_libraries(storyc-engine PRIVATE velmora_storyc_engine velmora_warnings)
set_target_properties(storyc-engine PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR})
