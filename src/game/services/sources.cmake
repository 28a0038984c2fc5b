target_sources(velmora_game PRIVATE ${CMAKE_CURRENT_LIST_DIR}/analytics_adapter.cpp
                                    ${CMAKE_CURRENT_LIST_DIR}/plugin_manager.cpp
                                    ${CMAKE_CURRENT_LIST_DIR}/reward_ad_cool_time.cpp
                                    ${CMAKE_CURRENT_LIST_DIR}/scripted_services.cpp
                                    ${CMAKE_CURRENT_LIST_DIR}/store_ui_component.cpp)
