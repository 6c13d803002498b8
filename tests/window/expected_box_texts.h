// What the error box must show for each error: the tests' one copy of each
// message (expected_messages.h) as a QString, with the full stop the box
// adds to every message but the two refusals, which end with one.
#pragma once

#include <QString>
#include <string>

#include "expected_messages.h"

namespace expected_box {

inline QString fromUtf8(const std::string& text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// `text` may hold what has no UTF-8 form (a lone surrogate): it is put in
// as it is.
inline QString notAnInteger(const QString& text)
{
    return fromUtf8(expected::kNotAnIntegerBefore) + text + fromUtf8(expected::kNotAnIntegerAfter) + u'.';
}

inline QString cannotCreate(const QString& name)
{
    return fromUtf8(expected::kCannotCreateBefore) + name + fromUtf8(expected::kCannotCreateAfter) + u'.';
}

inline QString zeroDivide() { return fromUtf8(expected::kZeroDivide) + u'.'; }
inline QString invalidOp() { return fromUtf8(expected::kInvalidOp) + u'.'; }
inline QString overflow() { return fromUtf8(expected::kOverflow) + u'.'; }
inline QString writeError() { return fromUtf8(expected::kWriteError) + u'.'; }
inline QString neverReachesTheEdge() { return fromUtf8(expected::kNeverReachesTheEdge); }
inline QString tooManyDots() { return fromUtf8(expected::kTooManyDots); }

}  // namespace expected_box
