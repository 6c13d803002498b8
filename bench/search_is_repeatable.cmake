# Runs volutra_worst_cases --search twice with one seed and checks that it
# draws the same drawings in the same order, every family, with the
# straightforward loop agreeing wherever it was cheap enough to run.
#   cmake -DSEARCH=<volutra_worst_cases> -P search_is_repeatable.cmake
foreach(run 1 2)
  execute_process(COMMAND ${SEARCH} --search 11 2 --each --check --check-budget 0.05 --top 0
                  OUTPUT_VARIABLE out${run} RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "the search failed (${status}):\n${out${run}}")
  endif()
  # Every line less its processor time.
  string(REGEX REPLACE "[0-9]+\\.[0-9]+ s" "" drawn${run} "${out${run}}")
endforeach()
if(NOT drawn1 STREQUAL drawn2)
  message(FATAL_ERROR "two searches with one seed differ:\n${drawn1}\n---\n${drawn2}")
endif()
string(REGEX MATCHALL "volutra-render" drawings "${drawn1}")
list(LENGTH drawings count)
if(count LESS 26)
  message(FATAL_ERROR "expected two drawings of each family, saw ${count}:\n${drawn1}")
endif()
