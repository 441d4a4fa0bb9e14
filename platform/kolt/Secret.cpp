// Wiping secrets: through the crypto library, whose zeroing the compiler
// may not drop as a dead store.
#include "kolt/Secret.h"

#include <sodium.h>

namespace kolt {

void wipeText(std::string& text) {
  if (!text.empty()) sodium_memzero(text.data(), text.size());
  text.clear();
}

void SecretText::assign(std::string_view text) {
  clear();
  // One buffer of the final size: nothing is copied into memory that is then let go unwiped.
  text_.reserve(text.size());
  text_.assign(text);
}

}  // namespace kolt
