# Read by ctest after the LCD model's tests are discovered: gives each of them
# both labels (a list does not survive gtest_discover_tests' PROPERTIES), and
# the placeholder that stands in before the build too.
if(lcd_module_tests_TESTS)
  set_tests_properties(${lcd_module_tests_TESTS} PROPERTIES LABELS "core;tsan")
else()
  set_tests_properties(lcd_module_tests_NOT_BUILT PROPERTIES LABELS "core;tsan")
endif()
