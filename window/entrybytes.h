// Between the entries' text (UTF-16) and the bytes the drawing core reads
// and writes its messages in (UTF-8), without losing a character.
//
// Text pasted into an entry may hold a UTF-16 surrogate without its
// partner, which has no UTF-8 form: Qt's own conversion writes '?' for it.
// Here it is written as the three bytes it would take if it were a
// character of its own (generalised UTF-8, also known as WTF-8). Those
// bytes are no digit, so such an entry is not an integer like any other
// odd text, and a message quoting it reads back as the text was typed.
#pragma once

#include <QString>
#include <string>

// The entry's text as the core reads it.
std::string entryBytes(const QString& text);

// A message of the core as text: the inverse of entryBytes, for messages
// that quote an entry. A byte that starts no character becomes U+FFFD.
QString messageText(const std::string& bytes);

// Whether the text holds a surrogate without its partner.
bool hasLoneSurrogate(const QString& text);
