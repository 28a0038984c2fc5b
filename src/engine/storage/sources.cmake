target_sources(velmora_engine PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/platform_folders.cpp
  ${CMAKE_CURRENT_LIST_DIR}/preference_store.cpp
  ${CMAKE_CURRENT_LIST_DIR}/save_codec.cpp
  ${CMAKE_CURRENT_LIST_DIR}/save_file.cpp
)
