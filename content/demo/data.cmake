# The demo story's data folder (${PROJECT_BINARY_DIR}/data): storyc compiles every table source
# of this folder into its .bytes file, the development asset GameSettingData/ and the audio
# configuration AudioController/, the screen templates Prefabs/, the online service's
# configuration ServiceConfig.json and the cross-promotion notice's list notice/ are copied beside
# them, artgen draws the notice's banners into notice/ and soundgen synthesises Sounds/.
# Each step reruns only when one of its inputs (or its tool) changes.
set(velmora_data_dir ${PROJECT_BINARY_DIR}/data)
velmora_compile_tables(velmora_data_tables SOURCE_DIR ${CMAKE_CURRENT_LIST_DIR}
                       OUTPUT_DIR ${velmora_data_dir})

set(velmora_data_stamp ${CMAKE_CURRENT_BINARY_DIR}/velmora_data.stamp)
file(GLOB_RECURSE velmora_data_assets CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/GameSettingData/*
     ${CMAKE_CURRENT_LIST_DIR}/AudioController/* ${CMAKE_CURRENT_LIST_DIR}/Prefabs/*
     ${CMAKE_CURRENT_LIST_DIR}/ServiceConfig.json ${CMAKE_CURRENT_LIST_DIR}/notice/*)
add_custom_command(
  OUTPUT ${velmora_data_stamp}
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${CMAKE_CURRENT_LIST_DIR}/GameSettingData
          ${velmora_data_dir}/GameSettingData
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${CMAKE_CURRENT_LIST_DIR}/AudioController
          ${velmora_data_dir}/AudioController
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${CMAKE_CURRENT_LIST_DIR}/Prefabs ${velmora_data_dir}/Prefabs
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_CURRENT_LIST_DIR}/ServiceConfig.json ${velmora_data_dir}/
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${CMAKE_CURRENT_LIST_DIR}/notice ${velmora_data_dir}/notice
  COMMAND ${CMAKE_COMMAND} -E touch ${velmora_data_stamp}
  DEPENDS ${velmora_data_assets}
  COMMENT "Copying the development asset, the audio configuration, the screen templates, the service configuration and the notice's list into ${velmora_data_dir}"
  VERBATIM)
add_custom_target(velmora_data ALL DEPENDS ${velmora_data_stamp})
add_dependencies(velmora_data velmora_data_tables)

# Every clip AudioController/AudioController.json names.
velmora_generate_sounds(velmora_data_sounds ${velmora_data_dir}/Sounds
  efm_menu_click efm_select_click efm_comm_click efm_notification
  bgm_title bgm_chapter1 bgm_op_bubbles)
add_dependencies(velmora_data velmora_data_sounds)

# Transition presets, animation clips and the animator configuration, copied as they are.
set(velmora_media_stamp ${CMAKE_CURRENT_BINARY_DIR}/velmora_media.stamp)
file(GLOB_RECURSE velmora_media_assets CONFIGURE_DEPENDS "${CMAKE_CURRENT_LIST_DIR}/Transition Data/*"
     ${CMAKE_CURRENT_LIST_DIR}/Animation_Clips/* ${CMAKE_CURRENT_LIST_DIR}/Animators/*)
add_custom_command(
  OUTPUT ${velmora_media_stamp}
  COMMAND ${CMAKE_COMMAND} -E copy_directory "${CMAKE_CURRENT_LIST_DIR}/Transition Data"
          "${velmora_data_dir}/Transition Data"
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${CMAKE_CURRENT_LIST_DIR}/Animation_Clips
          ${velmora_data_dir}/Animation_Clips
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${CMAKE_CURRENT_LIST_DIR}/Animators ${velmora_data_dir}/Animators
  COMMAND ${CMAKE_COMMAND} -E touch ${velmora_media_stamp}
  DEPENDS ${velmora_media_assets}
  COMMENT "Copying the transition presets and animation clips into ${velmora_data_dir}"
  VERBATIM)
add_custom_target(velmora_data_media DEPENDS ${velmora_media_stamp})
add_dependencies(velmora_data velmora_data_media)

# Placeholder art, drawn by artgen (nothing opaque is kept in the repository): one folder of
# pictures per sprite atlas, each packed into Atlas/<name>.json and pages of at most 1024 pixels
# a side, Atlas/<name>.png, <name>_1.png, ...: the eight content atlases and UI, the interface
# atlas the title screen uses. The game decodes a page when one of its pictures is first drawn,
# so small pages keep that to about what is shown (one chat background, not all nine).
set(velmora_art_dir ${CMAKE_CURRENT_BINARY_DIR}/art)
velmora_generate_art(velmora_data_art ${velmora_art_dir})
foreach(atlas Achievement Artifacts ImagesAlpha ImagesNotAlpha Thumbnail ChatViewBg Timeline Icon UI)
  velmora_pack_atlas(${atlas} ${velmora_art_dir}/${atlas} ${velmora_data_dir}/Atlas
                     PAGE_SIZE 1024 DEPENDS ${velmora_art_dir}/art.stamp)
  add_dependencies(velmora_atlas_${atlas} velmora_data_art)
  add_dependencies(velmora_data velmora_atlas_${atlas})
endforeach()

# The notice's banners, beside its list: the save service serves the folder (see the README).
velmora_generate_banners(velmora_data_banners ${velmora_data_dir}/notice)
add_dependencies(velmora_data velmora_data_banners)

# The patch server's layout for the demo (build/<preset>/patch): the interface pictures as the
# uisprite-bundle. Serve the folder with any static HTTP server and start the game with
# --patch-cdn (see the README); without a patch server the game never reads it.
set(velmora_patch_dir ${PROJECT_BINARY_DIR}/patch)
set(velmora_patch_info ${velmora_patch_dir}/AssetBundles_Test/Linux_PatchInfo.txt)
add_custom_command(
  OUTPUT ${velmora_patch_info}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${velmora_patch_dir}
  COMMAND bundlepack --platform Linux --version 1 ${velmora_patch_dir}
          uisprite-bundle=${velmora_art_dir}/UI
  DEPENDS bundlepack ${velmora_art_dir}/art.stamp
  COMMENT "Packing the demo's patch layout into ${velmora_patch_dir}"
  VERBATIM)
add_custom_target(velmora_patch DEPENDS ${velmora_patch_info})
add_dependencies(velmora_patch velmora_data_art)
add_dependencies(velmora_data velmora_patch)
