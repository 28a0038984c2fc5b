target_sources(velmora_game PRIVATE ${CMAKE_CURRENT_LIST_DIR}/game_ui_component.cpp
                                    ${CMAKE_CURRENT_LIST_DIR}/tab_ui_component.cpp
                                    ${CMAKE_CURRENT_LIST_DIR}/chapter_end_panels.cpp)
