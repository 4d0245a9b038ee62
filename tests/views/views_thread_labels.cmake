# Read by ctest after the view thread tests are discovered: gives each of them
# both labels (a list does not survive gtest_discover_tests' PROPERTIES).
if(views_thread_tests_TESTS)
  set_tests_properties(${views_thread_tests_TESTS} PROPERTIES LABELS "gui;tsan")
else()
  set_tests_properties(views_thread_tests_NOT_BUILT PROPERTIES LABELS "gui;tsan")
endif()
