# The fuzz targets of the fuzz tree VANTREL_FUZZ_TREE as tests of this tree:
# fuzz_NAME_seeds replays the seeds of fuzz/corpus/NAME, fuzz_NAME fuzzes
# from them for FUZZ_SECONDS. Any crash, sanitizer report, leak or input
# running longer than FUZZ_INPUT_TIMEOUT seconds fails the test; what made
# it fail is kept in fuzz-artifacts/.
#
# A run is repeatable: the fuzzing starts from the seeds alone, with the
# same random seed each time, and the inputs it finds go to fuzz-corpus/ of
# this tree, emptied first. The seeds in the source tree are only read: the
# replay names each seed file, so libFuzzer writes nothing beside them.
include(${CMAKE_CURRENT_LIST_DIR}/targets.cmake)

set(FUZZ_SECONDS 15)
set(FUZZ_INPUT_TIMEOUT 10)
set(FUZZ_RANDOM_SEED 19)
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
  file(GLOB seed_files CONFIGURE_DEPENDS ${seeds}/*)
  if(NOT seed_files)
    message(FATAL_ERROR "fuzz/corpus/${name} holds no seed: without one the replay would fuzz")
  endif()
  set(grown ${CMAKE_BINARY_DIR}/fuzz-corpus/${name})
  set(options -timeout=${FUZZ_INPUT_TIMEOUT} -artifact_prefix=${artifacts}${name}-)
  add_test(NAME fuzz_${name}_seeds COMMAND ${target} ${options} ${seed_files})
  # bash -c SCRIPT GROWN TARGET ARGUMENTS...: empties GROWN, then runs the target.
  add_test(NAME fuzz_${name}
           COMMAND bash -c "rm -rf \"$0\" && mkdir -p \"$0\" && exec \"$@\"" ${grown}
                   ${target} ${options} -seed=${FUZZ_RANDOM_SEED} -max_total_time=${FUZZ_SECONDS}
                   ${grown} ${seeds})
  set_tests_properties(fuzz_${name}_seeds fuzz_${name} PROPERTIES
                       LABELS fuzz TIMEOUT 120 ENVIRONMENT "${environment}")
endforeach()
