velmora_add_tests(velmora_tests_text
  ${CMAKE_CURRENT_LIST_DIR}/rich_text_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/layout_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/font_test.cpp
)
# The real-font tests read the fonts of the built data folder; the sample render is written
# as a PNG next to them.
target_link_libraries(velmora_tests_text PRIVATE SDL2_image::SDL2_image SDL2::SDL2)
if(TARGET velmora_fonts)
  add_dependencies(velmora_tests_text velmora_fonts)
endif()
