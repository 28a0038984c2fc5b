target_sources(velmora_engine PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/http_client.cpp
)
target_link_libraries(velmora_engine PRIVATE CURL::libcurl Threads::Threads)
