# The timeline tab, its route panels and the checkpoint restart.
target_sources(velmora_game PRIVATE ${CMAKE_CURRENT_LIST_DIR}/timeline_ui_component.cpp
                                    ${CMAKE_CURRENT_LIST_DIR}/route_panels.cpp
                                    ${CMAKE_CURRENT_LIST_DIR}/checkpoint_restart.cpp)
