# Read by ctest after the LCD threading tests are discovered: gives each both
# labels (a list does not survive gtest_discover_tests' PROPERTIES), and the
# placeholder that stands in before the build too.
if(lcd_thread_tests_TESTS)
  set_tests_properties(${lcd_thread_tests_TESTS} PROPERTIES LABELS "gui;tsan")
else()
  set_tests_properties(lcd_thread_tests_NOT_BUILT PROPERTIES LABELS "gui;tsan")
endif()
