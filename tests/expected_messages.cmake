# What the user must read for each error, word for word: the tests' one
# copy of every message text. It is kept apart from the program's own
# (spiral/numbers/errors.cpp) on purpose, so that a test states what the user sees
# instead of comparing the program with itself.
#
# The C++ tests and fuzz targets read it through expected_messages.h, made
# from it at configure time (expected_messages_header()); the CMake-script
# tests include this file. <text> stands for an entry's text, <name> for a
# file's name.
#
# These are the messages as the errors carry them. The error box and
# standard error add a full stop where the last character is above "."
# (every message here but the two refusals); the tests write it themselves.

set(MESSAGE_NOT_AN_INTEGER "'<text>' は整数ではありません")
set(MESSAGE_ZERO_DIVIDE "0 による浮動小数点数除算")
set(MESSAGE_INVALID_OP "不正な浮動小数点数演算命令")
set(MESSAGE_OVERFLOW "浮動小数点数のオーバーフロー")
set(MESSAGE_CANNOT_CREATE "ファイル <name> を作成できません")
set(MESSAGE_WRITE_ERROR "ストリームへの書き込みエラー")
# volutra-render's own, where the system has no memory left.
set(MESSAGE_OUT_OF_MEMORY "Out of memory.")
# The two refusals before a drawing starts.
set(MESSAGE_NEVER_REACHES_THE_EDGE "The spiral never reaches the edge of the canvas with these settings.")
set(MESSAGE_TOO_MANY_DOTS
    "The spiral needs more than 2147483648 dots to reach the edge of the canvas with these settings.")
# A picture too large to save as SVG.
set(MESSAGE_SVG_LIMIT "The picture shows more than 1000000 shapes, too many to save as SVG.")

# A message that quotes a text, with `value` in place of `placeholder`.
function(message_with out message placeholder value)
  string(REPLACE "${placeholder}" "${value}" filled "${message}")
  set(${out} "${filled}" PARENT_SCOPE)
endfunction()

# A regular expression (CMake's or CTest's) that matches `text` literally:
# each character with a meaning in one gets a backslash.
function(regex_literal out text)
  string(REGEX REPLACE "([][.*+?^$()|\\\\{}])" "\\\\\\1" escaped "${text}")
  set(${out} "${escaped}" PARENT_SCOPE)
endfunction()

# `text` as the inside of a C++ string literal.
function(cxx_string_literal out text)
  string(REPLACE "\\" "\\\\" escaped "${text}")
  string(REPLACE "\"" "\\\"" escaped "${escaped}")
  set(${out} "${escaped}" PARENT_SCOPE)
endfunction()

# The parts of a message before and after its placeholder, as C++ string
# literal insides, in <out>_BEFORE and <out>_AFTER.
function(cxx_message_parts out message placeholder)
  string(FIND "${message}" "${placeholder}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the message \"${message}\" has no ${placeholder}")
  endif()
  string(LENGTH "${placeholder}" placeholder_length)
  math(EXPR after_start "${at} + ${placeholder_length}")
  string(SUBSTRING "${message}" 0 ${at} before)
  string(SUBSTRING "${message}" ${after_start} -1 after)
  cxx_string_literal(before "${before}")
  cxx_string_literal(after "${after}")
  set(${out}_BEFORE "${before}" PARENT_SCOPE)
  set(${out}_AFTER "${after}" PARENT_SCOPE)
endfunction()

# Makes expected_messages.h in the build tree and an interface library,
# `target`, that puts it on a target's include path.
function(expected_messages_header target)
  foreach(name ZERO_DIVIDE INVALID_OP OVERFLOW WRITE_ERROR OUT_OF_MEMORY NEVER_REACHES_THE_EDGE TOO_MANY_DOTS
               SVG_LIMIT)
    cxx_string_literal(CXX_${name} "${MESSAGE_${name}}")
  endforeach()
  cxx_message_parts(CXX_NOT_AN_INTEGER "${MESSAGE_NOT_AN_INTEGER}" "<text>")
  cxx_message_parts(CXX_CANNOT_CREATE "${MESSAGE_CANNOT_CREATE}" "<name>")
  set(folder ${CMAKE_CURRENT_BINARY_DIR}/expected_messages)
  configure_file(${CMAKE_CURRENT_FUNCTION_LIST_DIR}/expected_messages.h.in ${folder}/expected_messages.h @ONLY)
  add_library(${target} INTERFACE)
  target_include_directories(${target} INTERFACE ${folder})
endfunction()
