target_sources(velmora_engine PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/atlas.cpp
  ${CMAKE_CURRENT_LIST_DIR}/atlas_packer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/resource_store.cpp
)
