// Text that must not outlive its use, such as the session's encryption
// password: its bytes are overwritten when it is replaced, cleared or
// destroyed, so that freed memory does not keep it. It cannot be copied.
#pragma once

#include <string>
#include <string_view>

namespace kolt {

// Overwrites the string's bytes, then empties it.
void wipeText(std::string& text);

class SecretText {
 public:
  SecretText() = default;
  ~SecretText() { clear(); }
  SecretText(const SecretText&) = delete;
  SecretText& operator=(const SecretText&) = delete;

  void assign(std::string_view text);
  void clear() { wipeText(text_); }
  bool empty() const { return text_.empty(); }
  std::string_view view() const { return text_; }

 private:
  std::string text_;
};

}  // namespace kolt
