target_sources(velmora_engine PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/height_index.cpp
  ${CMAKE_CURRENT_LIST_DIR}/list_view.cpp
  ${CMAKE_CURRENT_LIST_DIR}/list_view_template.cpp
)
