/*
 * Mixes the input into four state words, eight bytes at a time, then a closing word that carries
 * the length, and folds the state into 64 bits. The key is drawn at the first hash and kept, so
 * hashes compare only within one run and must not be stored.
 */
#include "archive/keyed_hash.h"

#include <cstring>

#include "platform/platform.h"

namespace archive {
namespace {

struct Key {
  std::uint64_t k0, k1;
};

const Key& RunKey() {
  static const Key key = [] {
    Key drawn{};
    platform::RandomBytes(&drawn, sizeof drawn);
    return drawn;
  }();
  return key;
}

// `b` must stay within 1 to 63, since a shift by 64 is undefined.
constexpr std::uint64_t Rotl(std::uint64_t x, int b) {
  return (x << b) | (x >> (64 - b));
}

struct State {
  std::uint64_t v0, v1, v2, v3;

  explicit State(const Key& key)
      : v0(key.k0 ^ 0x736f6d6570736575u),
        v1(key.k1 ^ 0x646f72616e646f6du),
        v2(key.k0 ^ 0x6c7967656e657261u),
        v3(key.k1 ^ 0x7465646279746573u) {}

  void Round() {
    v0 += v1;
    v1 = Rotl(v1, 13);
    v1 ^= v0;
    v0 = Rotl(v0, 32);
    v2 += v3;
    v3 = Rotl(v3, 16);
    v3 ^= v2;
    v0 += v3;
    v3 = Rotl(v3, 21);
    v3 ^= v0;
    v2 += v1;
    v1 = Rotl(v1, 17);
    v1 ^= v2;
    v2 = Rotl(v2, 32);
  }

  void Take(std::uint64_t word) {
    v3 ^= word;
    Round();
    v0 ^= word;
  }

  std::uint64_t Finish() {
    v2 ^= 0xff;
    Round();
    Round();
    Round();
    return v0 ^ v1 ^ v2 ^ v3;
  }
};

// Lowest byte first on any machine; the cast keeps a byte above 127 from sign-extending.
std::uint64_t Word(const char* bytes) {
  std::uint64_t word = 0;
  for (int i = 7; i >= 0; --i) word = (word << 8) | static_cast<unsigned char>(bytes[i]);
  return word;
}

}  // namespace

std::uint64_t KeyedHash(std::string_view bytes) {
  State state(RunKey());
  const std::size_t whole = bytes.size() & ~std::size_t{7};
  for (std::size_t at = 0; at < whole; at += 8) state.Take(Word(bytes.data() + at));
  char last[8] = {};
  // An empty view may hold no pointer at all.
  if (bytes.size() > whole) std::memcpy(last, bytes.data() + whole, bytes.size() - whole);
  // At most seven bytes are left over, so the top one is free for the length modulo 256: 11 bytes
  // make one whole word, then three bytes and an 11.
  last[7] = static_cast<char>(bytes.size());
  state.Take(Word(last));
  return state.Finish();
}

std::uint64_t KeyedHash(std::uint64_t value) {
  State state(RunKey());
  state.Take(value);
  // The closing word of an eight-byte input, so a number hashes as its bytes would, lowest first.
  state.Take(std::uint64_t{8} << 56);
  return state.Finish();
}

}  // namespace archive
