# The UI tree: nodes, rect transforms, components, the per-frame passes, input routing, the
# canvas service and templates.
target_sources(velmora_engine PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/button.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dropdown.cpp
  ${CMAKE_CURRENT_LIST_DIR}/image_view.cpp
  ${CMAKE_CURRENT_LIST_DIR}/input_router.cpp
  ${CMAKE_CURRENT_LIST_DIR}/layout_group.cpp
  ${CMAKE_CURRENT_LIST_DIR}/node.cpp
  ${CMAKE_CURRENT_LIST_DIR}/node_tweens.cpp
  ${CMAKE_CURRENT_LIST_DIR}/scroll_view.cpp
  ${CMAKE_CURRENT_LIST_DIR}/slider.cpp
  ${CMAKE_CURRENT_LIST_DIR}/template_components.cpp
  ${CMAKE_CURRENT_LIST_DIR}/template_library.cpp
  ${CMAKE_CURRENT_LIST_DIR}/template_values.cpp
  ${CMAKE_CURRENT_LIST_DIR}/text.cpp
  ${CMAKE_CURRENT_LIST_DIR}/text_input.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ui_root.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ui_tree.cpp
)
