target_sources(velmora_game PRIVATE ${CMAKE_CURRENT_LIST_DIR}/game_ui_component.cpp
                                    ${CMAKE_CURRENT_LIST_DIR}/chapter_end_panels.cpp
                                    ${CMAKE_CURRENT_LIST_DIR}/over_screen_motion.cpp
                                    ${CMAKE_CURRENT_LIST_DIR}/setting_ui_component.cpp
                                    ${CMAKE_CURRENT_LIST_DIR}/credit_ui_component.cpp
                                    ${CMAKE_CURRENT_LIST_DIR}/ending_credit_ui_component.cpp)
