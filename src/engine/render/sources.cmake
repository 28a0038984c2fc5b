# Canvas mapping, the offscreen software renderer and PNG files.
target_sources(velmora_engine PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/canvas_mapping.cpp
  ${CMAKE_CURRENT_LIST_DIR}/changed_area.cpp
  ${CMAKE_CURRENT_LIST_DIR}/png.cpp
  ${CMAKE_CURRENT_LIST_DIR}/software_renderer.cpp
)
target_link_libraries(velmora_engine PRIVATE SDL2::SDL2 SDL2_image::SDL2_image)
