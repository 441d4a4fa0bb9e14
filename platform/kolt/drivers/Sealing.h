// Encrypted values of the embedded engine: a value's text sealed with a key
// derived from a password, self-contained so that any connection that knows
// the password opens it, and authenticated so that a wrong password or a
// changed byte is refused, never opened into garbage.
//
// Layout (format 1): one byte 0x01, the 16-byte salt of the key derivation,
// the 24-byte nonce, then the text encrypted with XChaCha20-Poly1305 (its
// 16-byte tag last); the format byte and the salt are authenticated too.
// The key is Argon2id over the password and the salt with the crypto
// library's interactive limits (2 passes, 64 MiB): a sealed value takes
// kSealOverhead bytes more than its text.
//
// Deriving a key is meant to be slow, so a KeyRing derives each one once: a
// session seals with one salt (and so one key) per password, each value
// with a nonce of its own, and opens values with the keys of the salts it
// has met. Keys and passwords are wiped when they are let go.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "kolt/Status.h"

namespace kolt::drivers {

constexpr std::uint8_t kSealFormat = 1;
constexpr std::size_t kSealSaltBytes = 16;
constexpr std::size_t kSealNonceBytes = 24;
constexpr std::size_t kSealTagBytes = 16;
constexpr std::size_t kSealKeyBytes = 32;
constexpr std::size_t kSealOverhead = 1 + kSealSaltBytes + kSealNonceBytes + kSealTagBytes;

using SealKey = std::array<unsigned char, kSealKeyBytes>;

// The parts of a sealed value, pointing into it.
struct SealedParts {
  const unsigned char* header = nullptr;  // format byte and salt: what the tag also covers
  const unsigned char* salt = nullptr;
  const unsigned char* nonce = nullptr;
  const unsigned char* cipher = nullptr;  // encrypted text with its tag
  std::size_t cipherSize = 0;
};

// False for bytes that are not a sealed value of a known format.
bool parseSealed(std::string_view bytes, SealedParts& out);

// Opens the parts with a key: false when the tag does not match.
bool openSealed(const SealedParts& parts, const SealKey& key, std::string& text);

class KeyRing {
 public:
  KeyRing();
  ~KeyRing();
  KeyRing(const KeyRing&) = delete;
  KeyRing& operator=(const KeyRing&) = delete;

  // Seals a text with a password (not empty).
  Status seal(std::string_view password, std::string_view text, std::string& out);
  // Opens a sealed value: -20146 for a wrong password or bytes that are
  // not a sealed value.
  Status open(std::string_view password, std::string_view sealed, std::string& text);
  // Forgets every key.
  void clear();

 private:
  struct Entry {
    std::array<unsigned char, kSealSaltBytes> salt;
    std::array<unsigned char, 32> tag;  // keyed hash of the password
    SealKey key;
  };
  std::array<unsigned char, 32> passwordTag(std::string_view password) const;
  // The key of a password and salt, derived when not yet known.
  Status key(std::string_view password, const unsigned char* salt, const SealKey*& out);

  struct Writer {
    std::array<unsigned char, kSealSaltBytes> salt;
    std::array<unsigned char, 32> tag;
  };

  std::array<unsigned char, 32> tagKey_;  // random: the tags say nothing outside this ring
  std::vector<Entry> keys_;
  std::vector<Writer> writers_;  // the salt this session seals with, per password
};

}  // namespace kolt::drivers
