# The window program where it cannot open its window: without a display
# that answers, one line naming the display variables and volutra-render,
# exit 1 (not Qt's abort); with an unknown option or argument, a usage
# error, exit 2. Each case: the environment changes (cmake -E env
# arguments), the arguments, the exit code and standard error expected.
# Standard output stays empty.

set(no_display_line "volutra: no display to open the window on \\(DISPLAY is %s, WAYLAND_DISPLAY is %s\\); volutra-render draws the spiral without one\n")
function(no_display_error out display wayland)
  string(REPLACE "%s, WAYLAND" "${display}, WAYLAND" line "${no_display_line}")
  string(REPLACE "WAYLAND_DISPLAY is %s" "WAYLAND_DISPLAY is ${wayland}" line "${line}")
  set(${out} "^${line}$" PARENT_SCOPE)
endfunction()

function(expect_failure name env args code stderr_regex)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env --unset=QT_QPA_PLATFORM --unset=XDG_SESSION_TYPE ${env} ${VOLUTRA} ${args}
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 30)
  if(NOT rc EQUAL code OR NOT out STREQUAL "" OR NOT err MATCHES "${stderr_regex}")
    message(SEND_ERROR "${name}: exit ${rc} (expected ${code})\nstdout: ${out}\nstderr: ${err}\nexpected stderr: ${stderr_regex}")
  endif()
endfunction()

no_display_error(none "not set" "not set")
expect_failure("no display variable" "--unset=DISPLAY;--unset=WAYLAND_DISPLAY" "" 1 "${none}")
expect_failure("empty display variables" "DISPLAY=;WAYLAND_DISPLAY=" "" 1 "${none}")
no_display_error(x "':7391'" "not set")
expect_failure("an X display nobody serves" "DISPLAY=:7391;--unset=WAYLAND_DISPLAY" "" 1 "${x}")
no_display_error(wayland "not set" "'volutra-nowhere'")
expect_failure("a Wayland display nobody serves" "--unset=DISPLAY;WAYLAND_DISPLAY=volutra-nowhere" "" 1 "${wayland}")

# Qt may warn first (no XDG_RUNTIME_DIR, say); the usage error ends the
# output.
function(expect_usage_error args message)
  expect_failure("arguments ${args}" "QT_QPA_PLATFORM=offscreen" "${args}" 2
                 "(^|\n)volutra: ${message}\nTry 'volutra --help' for more information\\.\n$")
endfunction()
expect_usage_error("--bogus" "unrecognized option '--bogus'")
expect_usage_error("-x" "unrecognized option '-x'")
expect_usage_error("picture.bmp" "unexpected argument 'picture\\.bmp'")
expect_usage_error("-style;Fusion;--dot-size=3" "unrecognized option '--dot-size=3'")
