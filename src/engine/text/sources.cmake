# Text and fonts: rich text, font files (SDL_ttf with HarfBuzz shaping), ICU line breaking,
# layout and the rasteriser.
target_sources(velmora_engine PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/font_library.cpp
  ${CMAKE_CURRENT_LIST_DIR}/font_measurer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/layout.cpp
  ${CMAKE_CURRENT_LIST_DIR}/measurer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/number_format.cpp
  ${CMAKE_CURRENT_LIST_DIR}/rasterizer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/rich_text.cpp
  ${CMAKE_CURRENT_LIST_DIR}/text_engine.cpp
)
target_link_libraries(velmora_engine PRIVATE SDL2_ttf::SDL2_ttf SDL2::SDL2 ICU::uc ICU::i18n)
