# Read by ctest after the device-host threading tests are discovered: gives
# each both labels (a list does not survive gtest_discover_tests' PROPERTIES),
# and the placeholder that stands in before the build too, so that
# `ctest -N -L tsan` finds them before anything is built.
if(device_host_thread_tests_TESTS)
  set_tests_properties(${device_host_thread_tests_TESTS} PROPERTIES LABELS "gui;tsan")
else()
  set_tests_properties(device_host_thread_tests_NOT_BUILT PROPERTIES LABELS "gui;tsan")
endif()
