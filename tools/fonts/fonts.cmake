# velmora_fonts: fills <data>/Fonts/ from the system's fonts (found with fontconfig) and writes
# Fonts/manifest.json. Included from content/CMakeLists.txt after the data folder's targets;
# without fontconfig the step is left out and the game uses whatever Fonts/ holds.
if(NOT FONTCONFIG_FOUND)
  message(WARNING "fontconfig not found: the data folder gets no Fonts/ (install libfontconfig-dev)")
  return()
endif()

add_executable(velmora_font_picker ${CMAKE_CURRENT_LIST_DIR}/font_picker.cpp)
target_link_libraries(velmora_font_picker PRIVATE PkgConfig::FONTCONFIG nlohmann_json::nlohmann_json velmora_warnings)

if(NOT DEFINED velmora_data_dir)
  set(velmora_data_dir ${PROJECT_BINARY_DIR}/data)
endif()
set(velmora_fonts_manifest ${velmora_data_dir}/Fonts/manifest.json)
set(velmora_fonts_stamp ${CMAKE_CURRENT_BINARY_DIR}/velmora_fonts.stamp)
add_custom_command(
  OUTPUT ${velmora_fonts_stamp}
  BYPRODUCTS ${velmora_fonts_manifest}
  COMMAND velmora_font_picker --config ${CMAKE_CURRENT_LIST_DIR}/fonts.json --out ${velmora_data_dir}/Fonts
  COMMAND ${CMAKE_COMMAND} -E touch ${velmora_fonts_stamp}
  DEPENDS velmora_font_picker ${CMAKE_CURRENT_LIST_DIR}/fonts.json
  COMMENT "Choosing the game's fonts from the system fonts into ${velmora_data_dir}/Fonts"
  VERBATIM)
add_custom_target(velmora_fonts ALL DEPENDS ${velmora_fonts_stamp})
if(TARGET velmora_data)
  add_dependencies(velmora_data velmora_fonts)
endif()
