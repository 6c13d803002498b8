# Runs volutra-render in several ways and checks exit codes, messages and
# that a failed drawing writes no picture.

include(${CMAKE_CURRENT_LIST_DIR}/../expected_messages.cmake)

function(expect_run code stderr_regex)
  execute_process(COMMAND ${RENDER} ${ARGN}
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL code)
    message(FATAL_ERROR "volutra-render ${ARGN}: exit ${rc}, expected ${code}\n${out}${err}")
  endif()
  if(NOT err MATCHES "${stderr_regex}")
    message(FATAL_ERROR "volutra-render ${ARGN}: standard error\n${err}\ndoes not match ${stderr_regex}")
  endif()
endfunction()

# The regular expression for standard error holding `line` alone.
function(only out line)
  regex_literal(line "${line}")
  set(${out} "^${line}\n$" PARENT_SCOPE)
endfunction()

set(pic ${OUT}/exit-codes.bmp)
file(REMOVE ${pic})

expect_run(0 "^$" ${pic})
file(SIZE ${pic} size)
if(NOT size EQUAL 750054)
  message(FATAL_ERROR "picture has ${size} bytes")
endif()

file(REMOVE ${pic})
only(zero_divide "${MESSAGE_ZERO_DIVIDE}.")
only(invalid_op "${MESSAGE_INVALID_OP}.")
only(never_reaches_the_edge "${MESSAGE_NEVER_REACHES_THE_EDGE}")
message_with(bad_entry "${MESSAGE_NOT_AN_INTEGER}" <text> " 3 ")
only(bad_entry "volutra-render: --dot-size: ${bad_entry}.")
expect_run(1 "${zero_divide}" --phi 0 --spiral bernoulli ${pic})
expect_run(1 "${invalid_op}" --density 0 ${pic})
expect_run(1 "${never_reaches_the_edge}" --density=-2 ${pic})
expect_run(1 "${bad_entry}" "--dot-size= 3 " ${pic})
if(EXISTS ${pic})
  message(FATAL_ERROR "a failed drawing wrote a picture")
endif()

expect_run(2 "not expected" --no-such-option)
expect_run(2 "bernoulli" --spiral spiral ${pic})
expect_run(2 "full" --mode half ${pic})
expect_run(2 "^--format: gif not in {bmp,png,svg}" --format gif ${pic})
expect_run(0 "^$" --help)

# Leading blanks, signs and hexadecimal pass through unchanged.
expect_run(0 "^$" "--dot-size=  $5" --density=+2 --width 0x1F4 ${pic})

# PNG: the same save, the same errors; without a name, volutra.png.
function(expect_png path)
  file(READ ${path} signature LIMIT 8 HEX)
  if(NOT signature STREQUAL "89504e470d0a1a0a")
    message(FATAL_ERROR "${path} is not a PNG file (starts ${signature})")
  endif()
endfunction()
set(png ${OUT}/exit-codes.png)
file(REMOVE ${png})
expect_run(0 "^$" --format png ${png})
expect_png(${png})
message_with(unwritable "${MESSAGE_CANNOT_CREATE}" <name> ${OUT}/missing/x.png)
only(unwritable "${unwritable}. (No such file or directory)")
expect_run(1 "${unwritable}" --format=png ${OUT}/missing/x.png)
expect_run(1 "${invalid_op}" --format png --density 0 ${OUT}/failed.png)
if(EXISTS ${OUT}/failed.png)
  message(FATAL_ERROR "a failed drawing wrote a PNG picture")
endif()

set(here ${OUT}/default-names)
file(REMOVE_RECURSE ${here})
file(MAKE_DIRECTORY ${here})
foreach(format bmp png svg)
  execute_process(COMMAND ${RENDER} --format ${format} WORKING_DIRECTORY ${here} RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0 OR NOT EXISTS ${here}/volutra.${format})
    message(FATAL_ERROR "--format ${format} without a name: exit ${rc}, no volutra.${format}")
  endif()
endforeach()
expect_png(${here}/volutra.png)
