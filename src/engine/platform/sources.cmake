target_sources(velmora_engine PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/device_info.cpp
  ${CMAKE_CURRENT_LIST_DIR}/window.cpp
)
target_link_libraries(velmora_engine PRIVATE SDL2::SDL2)
