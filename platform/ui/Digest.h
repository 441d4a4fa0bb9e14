// A digest of bytes, to recognise content met before (a form the user has
// answered a question about) without keeping the content.
#pragma once

#include <string>
#include <string_view>

// SHA-256 of the bytes, as 64 lower-case hexadecimal digits.
std::string ContentDigest(std::string_view bytes);
