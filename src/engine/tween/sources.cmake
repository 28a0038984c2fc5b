target_sources(velmora_engine PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/ease.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tween.cpp
)
