# Read by ctest after the slow-device thread tests are discovered: both labels for
# each (a list does not survive gtest_discover_tests' PROPERTIES), and for the
# placeholder that stands in before the build, so `ctest -N -L tsan` sees them.
if(slow_device_thread_tests_TESTS)
  set_tests_properties(${slow_device_thread_tests_TESTS} PROPERTIES LABELS "gui;tsan")
else()
  set_tests_properties(slow_device_thread_tests_NOT_BUILT PROPERTIES LABELS "gui;tsan")
endif()
