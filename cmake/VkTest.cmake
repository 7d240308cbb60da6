# vk_add_test(name src...): a GoogleTest executable registered with ctest.
function(vk_add_test name)
  add_executable(${name} ${ARGN})
  target_link_libraries(${name} PRIVATE vk_core vk_test_support GTest::gtest GTest::gtest_main GTest::gmock)
  target_compile_definitions(${name} PRIVATE
    VK_SIMTOOL_PATH="$<TARGET_FILE:vk-simtool>"
    VK_FIXTURES_DIR="${CMAKE_SOURCE_DIR}/tests/fixtures")
  add_dependencies(${name} vk-simtool)
  add_test(NAME ${name} COMMAND ${name})
endfunction()
