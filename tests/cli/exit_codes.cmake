# Runs volutra-render in several ways and checks exit codes, messages and
# that a failed drawing writes no picture.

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

set(pic ${OUT}/exit-codes.bmp)
file(REMOVE ${pic})

expect_run(0 "^$" ${pic})
file(SIZE ${pic} size)
if(NOT size EQUAL 750054)
  message(FATAL_ERROR "picture has ${size} bytes")
endif()

file(REMOVE ${pic})
expect_run(1 "^0 による浮動小数点数除算\\.\n$" --phi 0 --spiral bernoulli ${pic})
expect_run(1 "^不正な浮動小数点数演算命令\\.\n$" --density 0 ${pic})
expect_run(1 "^The spiral never reaches the edge of the canvas with these settings\\.\n$" --density=-2 ${pic})
expect_run(1 "^' 3 ' は整数ではありません\\.\n$" "--dot-size= 3 " ${pic})
if(EXISTS ${pic})
  message(FATAL_ERROR "a failed drawing wrote a picture")
endif()

expect_run(2 "not expected" --no-such-option)
expect_run(2 "bernoulli" --spiral spiral ${pic})
expect_run(2 "full" --mode half ${pic})
expect_run(0 "^$" --help)

# Leading blanks, signs and hexadecimal pass through unchanged.
expect_run(0 "^$" "--dot-size=  $5" --density=+2 --width 0x1F4 ${pic})
