target_sources(velmora_game PRIVATE ${CMAKE_CURRENT_LIST_DIR}/outside_services.cpp)
