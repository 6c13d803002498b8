# Runs scripts/start in a fresh folder with the display variables set or
# unset, and checks what it says and what it leaves there.

# Runs the script in `dir` with the environment changes given (cmake -E env
# arguments) and checks its exit code and standard output.
function(expect_start dir build output_regex)
  file(REMOVE_RECURSE ${dir})
  file(MAKE_DIRECTORY ${dir})
  execute_process(COMMAND ${CMAKE_COMMAND} -E env ${ARGN} ${START} ${build} --an-option
    WORKING_DIRECTORY ${dir}
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "scripts/start with ${ARGN}: exit ${rc}\n${out}${err}")
  endif()
  if(NOT out MATCHES "${output_regex}")
    message(FATAL_ERROR "scripts/start with ${ARGN}: output\n${out}\ndoes not match ${output_regex}")
  endif()
endfunction()

# The picture the default settings give, for comparison.
file(MAKE_DIRECTORY ${OUT})
execute_process(COMMAND ${RENDER} ${OUT}/reference.bmp RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "volutra-render failed")
endif()
file(SHA256 ${OUT}/reference.bmp reference)

# No display: one line saying so, the default spiral in the current folder,
# and where it went.
set(dir ${OUT}/no-display)
expect_start(${dir} ${BUILD}
  "^No display [^\n]*\nWrote the default spiral to ${dir}/volutra\\.bmp\n$"
  --unset=DISPLAY --unset=WAYLAND_DISPLAY)
file(SHA256 ${dir}/volutra.bmp written)
if(NOT written STREQUAL reference)
  message(FATAL_ERROR "${dir}/volutra.bmp is not the default spiral")
endif()

# An empty variable is no display either.
set(dir ${OUT}/empty-display)
expect_start(${dir} ${BUILD} "^No display [^\n]*\nWrote the default spiral to ${dir}/volutra\\.bmp\n$"
  DISPLAY= WAYLAND_DISPLAY=)

# With either display the window starts, with the options given. A stand-in
# for the window program says how it was started.
set(fake ${OUT}/fake-build)
file(WRITE ${fake}/window/volutra "#!/bin/sh\necho \"window started with $*\"\n")
file(CHMOD ${fake}/window/volutra PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
foreach(display "DISPLAY=:99;--unset=WAYLAND_DISPLAY" "WAYLAND_DISPLAY=wayland-0;--unset=DISPLAY")
  set(dir ${OUT}/with-display)
  expect_start(${dir} ${fake} "^window started with --an-option\n$" ${display})
  if(EXISTS ${dir}/volutra.bmp)
    message(FATAL_ERROR "scripts/start with ${display} wrote a picture")
  endif()
endforeach()

# A display that is named but cannot be reached: the window says so in one
# line and exits 1, and the default spiral is drawn instead.
if(EXISTS ${BUILD}/window/volutra)
  foreach(display "DISPLAY=:7391;--unset=WAYLAND_DISPLAY" "WAYLAND_DISPLAY=volutra-nowhere;--unset=DISPLAY")
    set(dir ${OUT}/unreachable-display)
    expect_start(${dir} ${BUILD}
      "^No display could be reached[^\n]*\nWrote the default spiral to ${dir}/volutra\\.bmp\n$"
      ${display} --unset=QT_QPA_PLATFORM --unset=XDG_SESSION_TYPE)
    file(SHA256 ${dir}/volutra.bmp written)
    if(NOT written STREQUAL reference)
      message(FATAL_ERROR "${dir}/volutra.bmp is not the default spiral")
    endif()
  endforeach()
endif()

# The window's other exit codes pass through, and draw nothing.
file(WRITE ${fake}/window/volutra "#!/bin/sh\nexit 2\n")
set(dir ${OUT}/usage-error)
file(REMOVE_RECURSE ${dir})
file(MAKE_DIRECTORY ${dir})
execute_process(COMMAND ${CMAKE_COMMAND} -E env DISPLAY=:99 ${START} ${fake} --bogus
  WORKING_DIRECTORY ${dir} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 2 OR EXISTS ${dir}/volutra.bmp)
  message(FATAL_ERROR "scripts/start with a window that exits 2: exit ${rc}\n${out}${err}")
endif()
