# Canvas mapping, the offscreen software renderer and PNG files. SDL2 and SDL2_image are found
# GLOBAL here so every engine module and engine test sees the same imported targets.
find_package(SDL2 REQUIRED CONFIG GLOBAL)
find_package(SDL2_image REQUIRED CONFIG GLOBAL)
target_sources(velmora_engine PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/canvas_mapping.cpp
  ${CMAKE_CURRENT_LIST_DIR}/png.cpp
  ${CMAKE_CURRENT_LIST_DIR}/software_renderer.cpp
)
target_link_libraries(velmora_engine PRIVATE SDL2::SDL2 SDL2_image::SDL2_image)
