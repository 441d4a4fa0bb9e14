// Fixed-position digit reading shared by the date, time and timestamp texts.
#pragma once

namespace digit_text {

inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }
// The two digits at s[p] and s[p + 1]; the caller has checked they are digits.
inline int Digits2(const char* s, int p) { return (s[p] - '0') * 10 + (s[p + 1] - '0'); }
inline int Digits4(const char* s, int p) { return Digits2(s, p) * 100 + Digits2(s, p + 2); }

}  // namespace digit_text
