target_sources(velmora_game PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/locale.cpp
  ${CMAKE_CURRENT_LIST_DIR}/qelm_util.cpp
)
