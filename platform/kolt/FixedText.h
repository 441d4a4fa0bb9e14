// The text std::to_chars gives for a double in fixed notation with a given
// number of digits after the point, without its cost in the common cases.
#pragma once

#include <cstddef>

namespace kolt {

// Room fixedText may need in buf.
inline constexpr std::size_t kFixedTextRoom = 400;

// Writes v with scale digits after the point to buf (kFixedTextRoom bytes)
// and returns the length, or 0 when it does not fit (buf is then undefined).
std::size_t fixedText(double v, int scale, char* buf);
// The same, and whether the text read back is v again (no digit of v lies
// past scale); told without reading the text back where it can be.
std::size_t fixedText(double v, int scale, char* buf, bool& exact);

}  // namespace kolt
