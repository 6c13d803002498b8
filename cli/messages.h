// What volutra-render prints on standard error for an error: the text the
// window's error box would show, with the option that held a bad text
// before it and the system's reason for a file error after it:
//   volutra-render: --density: 'abc' は整数ではありません.
//   ファイル /x/y.bmp を作成できません. (No such file or directory)
#pragma once

#include <exception>
#include <string>

std::string commandLineMessage(const std::exception& error);

// The system's text for an errno value, in the user's language where the
// system has it (LC_MESSAGES, LANG), in English otherwise.
std::string systemReason(int error);

// The program's own UTF-8 text in the user's locale's encoding where that
// is neither UTF-8 nor plain ASCII (EUC-JP, Shift_JIS, …).
std::string inUserEncoding(const std::string& utf8);

// Writes `text` to standard output; on failure prints the write error with
// its reason and returns false (--help, --version).
bool printed(const std::string& text);
