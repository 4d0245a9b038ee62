# Read by ctest after machine_thread_tests are discovered: gives each test both
# labels (a list does not survive gtest_discover_tests' PROPERTIES), and the
# placeholder that stands in before the build too, so `ctest -N -L tsan` sees
# them before anything is built.
if(machine_thread_tests_TESTS)
  set_tests_properties(${machine_thread_tests_TESTS} PROPERTIES LABELS "core;tsan")
else()
  set_tests_properties(machine_thread_tests_NOT_BUILT PROPERTIES LABELS "core;tsan")
endif()
