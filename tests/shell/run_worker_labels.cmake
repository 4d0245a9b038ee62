# Read by ctest after the run-worker tests are discovered: gives each of them
# both labels (a list does not survive gtest_discover_tests' PROPERTIES). The
# placeholder that stands in before the build gets them too, so that
# `ctest -N -L tsan` sees these tests before anything is built.
if(run_worker_tests_TESTS)
  set_tests_properties(${run_worker_tests_TESTS} PROPERTIES LABELS "gui;tsan")
else()
  set_tests_properties(run_worker_tests_NOT_BUILT PROPERTIES LABELS "gui;tsan")
endif()
