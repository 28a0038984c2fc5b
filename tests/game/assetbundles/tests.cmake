velmora_add_tests(velmora_tests_assetbundles
  ${CMAKE_CURRENT_LIST_DIR}/asset_bundle_manager_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/patch_layout_test.cpp
)
