# The collection tabs of the game screen: timeline, achievements and album, characters.
target_sources(velmora_game PRIVATE ${CMAKE_CURRENT_LIST_DIR}/shared/collection_tab.cpp)
target_sources(velmora_game PRIVATE ${CMAKE_CURRENT_LIST_DIR}/achievements/achievement_ui_component.cpp
                                    ${CMAKE_CURRENT_LIST_DIR}/achievements/history_ui_component.cpp)
target_sources(velmora_game PRIVATE ${CMAKE_CURRENT_LIST_DIR}/characters/character_list_ui_component.cpp)
include(${CMAKE_CURRENT_LIST_DIR}/timeline/sources.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/timeline3/sources.cmake)
