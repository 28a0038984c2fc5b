velmora_add_tests(velmora_tests_resources
  ${CMAKE_CURRENT_LIST_DIR}/atlas_packer_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/atlas_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/resource_store_test.cpp
)
# The packer test also runs the atlaspack program itself.
add_dependencies(velmora_tests_resources atlaspack)
