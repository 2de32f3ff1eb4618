/*
 * Splits an int32 into two parts that add up to it modulo 2^32 and ties them together with an XOR
 * check word, which get() tests before it adds the parts.
 */
#include "persistence/models/hacker_safe_int.h"

#include "engine/base/random.h"

namespace {
constexpr uint32_t kCheckMask = 0x6B2E91D7u;
HackerSafeInt::RandomSource randomSource = nullptr;

int32_t drawRandomPart() { return randomSource ? randomSource() : engine::Random::rangeInt32Full(); }
}  // namespace

HackerSafeInt::HackerSafeInt() { set(0); }
HackerSafeInt::HackerSafeInt(int32_t value) { set(value); }

int32_t HackerSafeInt::checkWord(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) ^ static_cast<uint32_t>(b) ^ kCheckMask);
}

void HackerSafeInt::set(int32_t value) {
  i1 = drawRandomPart();
  // Unsigned arithmetic wraps where signed could overflow: value 5 with i1 = 7 gives i2 = -2, and
  // get() adds them back to 5.
  i2 = static_cast<int32_t>(static_cast<uint32_t>(value) - static_cast<uint32_t>(i1));
  checksum = checkWord(i1, i2);
}

bool HackerSafeInt::get(int32_t& value) const {
  if (checkWord(i1, i2) != checksum) return false;
  value = static_cast<int32_t>(static_cast<uint32_t>(i1) + static_cast<uint32_t>(i2));
  return true;
}

void HackerSafeInt::setRandomSource(RandomSource source) { randomSource = source; }
