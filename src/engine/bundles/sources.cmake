# Asset bundles: the tar archive format (libarchive) and the cache of downloaded bundles.
target_sources(velmora_engine PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/bundle_archive.cpp
  ${CMAKE_CURRENT_LIST_DIR}/bundle_cache.cpp
)
target_link_libraries(velmora_engine PRIVATE LibArchive::LibArchive)
