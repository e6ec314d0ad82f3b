# The fuzz targets of the fuzz tree VANTREL_FUZZ_TREE as tests of this tree:
# fuzz_NAME_seeds replays the seeds of fuzz/corpus/NAME, fuzz_NAME fuzzes
# from them for FUZZ_SECONDS. Any crash, sanitizer report, leak or input
# running longer than FUZZ_INPUT_TIMEOUT seconds fails the test; what made
# it fail is kept in fuzz-artifacts/. The corpus the fuzzing grows stays in
# fuzz-corpus/ of this tree.
include(${CMAKE_CURRENT_LIST_DIR}/targets.cmake)

set(FUZZ_SECONDS 15)
set(FUZZ_INPUT_TIMEOUT 10)
set(artifacts ${CMAKE_BINARY_DIR}/fuzz-artifacts/)
file(MAKE_DIRECTORY ${artifacts})
# The targets write their files for every input: in memory when possible.
set(environment)
if(IS_DIRECTORY /dev/shm)
  set(environment TMPDIR=/dev/shm)
endif()

foreach(name ${VANTREL_FUZZ_TARGETS})
  set(target ${VANTREL_FUZZ_TREE}/fuzz/fuzz_${name})
  set(seeds ${CMAKE_CURRENT_LIST_DIR}/corpus/${name})
  set(grown ${CMAKE_BINARY_DIR}/fuzz-corpus/${name})
  file(MAKE_DIRECTORY ${grown})
  set(options -timeout=${FUZZ_INPUT_TIMEOUT} -artifact_prefix=${artifacts}${name}-)
  add_test(NAME fuzz_${name}_seeds COMMAND ${target} ${options} -runs=0 ${seeds})
  add_test(NAME fuzz_${name}
           COMMAND ${target} ${options} -max_total_time=${FUZZ_SECONDS} ${grown} ${seeds})
  set_tests_properties(fuzz_${name}_seeds fuzz_${name} PROPERTIES
                       LABELS fuzz TIMEOUT 120 ENVIRONMENT "${environment}")
endforeach()
