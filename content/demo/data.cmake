# The demo story's data folder (${PROJECT_BINARY_DIR}/data): storyc compiles every table source
# of this folder into its .bytes file, and the development asset GameSettingData/ is copied
# beside them. Both steps rerun only when one of their inputs (or storyc) changes.
set(velmora_data_dir ${PROJECT_BINARY_DIR}/data)
velmora_compile_tables(velmora_data_tables SOURCE_DIR ${CMAKE_CURRENT_LIST_DIR}
                       OUTPUT_DIR ${velmora_data_dir})

set(velmora_data_stamp ${CMAKE_CURRENT_BINARY_DIR}/velmora_data.stamp)
file(GLOB_RECURSE velmora_data_assets CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/GameSettingData/*)
add_custom_command(
  OUTPUT ${velmora_data_stamp}
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${CMAKE_CURRENT_LIST_DIR}/GameSettingData
          ${velmora_data_dir}/GameSettingData
  COMMAND ${CMAKE_COMMAND} -E touch ${velmora_data_stamp}
  DEPENDS ${velmora_data_assets}
  COMMENT "Copying the development asset into ${velmora_data_dir}"
  VERBATIM)
add_custom_target(velmora_data ALL DEPENDS ${velmora_data_stamp})
add_dependencies(velmora_data velmora_data_tables)
