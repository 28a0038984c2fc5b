velmora_add_tests(velmora_tests_artgen
  ${CMAKE_CURRENT_LIST_DIR}/raster_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/demo_art_test.cpp
)
target_link_libraries(velmora_tests_artgen PRIVATE velmora_artgen)
# The demo tests read the built data folder and artgen's pictures.
add_dependencies(velmora_tests_artgen velmora_data)
