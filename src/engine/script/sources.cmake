target_sources(velmora_engine PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/script.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ui_script_host.cpp
)
