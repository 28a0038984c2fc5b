# The node-and-link graph view and the panel that hosts it.
target_sources(velmora_game PRIVATE ${CMAKE_CURRENT_LIST_DIR}/timeline_view.cpp
                                    ${CMAKE_CURRENT_LIST_DIR}/timeline_ui_component3.cpp)
