/*
 * Tests four independent helpers: MD5 digests, currency conversion, stream copying and copying
 * text into a string of fixed length. Known answers cover the first two; the others compare the
 * copied content and check which argument an exception names. No state is shared between the
 * tests.
 */
#include "utils/low_level_helpers.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "engine/base/exceptions.h"

namespace {

TEST(MD5ToolsTest, DigestsOfUtf8Texts) {
  // Padding adds at least one byte and an 8-byte length. So 55 bytes just fill a 64-byte block, 56
  // need a second one, and 119 just fill two.
  struct Case {
    std::string text;
    const char* digest;
  };
  const Case cases[] = {
      // The test suite of RFC 1321.
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"a", "0cc175b9c0f1b6a831c399e269772661"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"},
      // Multi-byte UTF-8 and the padding edges around 56 and 64 bytes.
      {"Brücke 桥", "ad1b348f3cc0d9475fe9bca592519fa1"},
      {std::string(55, 'x'), "04364420e25c512fd958a70738aa8f72"},
      {std::string(56, 'y'), "6c830a5d23df58dbe0171eb5639bf3e4"},
      {std::string(64, 'z'), "3ecc49f9d9d6c263b4f0de7fc3f38aed"},
      {std::string(119, 'w'), "20ffcf857ba39b1d56e11650e63e35d0"},
  };
  // The length is printed instead of the text, which tells the repeated-letter rows apart.
  for (const auto& c : cases) EXPECT_EQ(Pellory::Crypto::MD5Tools::md5(c.text), c.digest) << c.text.size();
}

TEST(CurrencyConverterTest, FixedRates) {
  using namespace Veltane::CurrencyConverter;
  // Conversion accepts lower-case codes, unlike toUSD below: 10 * 1.274 = 12.74.
  EXPECT_NEAR(convert(10, "eur", "usd"), 12.74, 1e-9);
  EXPECT_NEAR(convert(16.286, "GBP", "USD"), 26.5233796, 1e-6);
  EXPECT_NEAR(convert(1.274, "USD", "EUR"), 1.0, 1e-12);
  // An unknown code on either side gives 0 and no exception.
  EXPECT_EQ(convert(10, "USD", "XYZ"), 0.0);
  EXPECT_EQ(convert(1, "XYZ", "USD"), 0.0);
  EXPECT_EQ(toUSD("JPY"), 0.009527);
  EXPECT_EQ(toUSD("jpy"), 0.0);  // the table lookup itself is case-sensitive
  EXPECT_EQ(toUSD("MXN"), 0.0751);
}

TEST(StreamExtensionsTest, CopiesEverythingInChunks) {
  using Assets::Game::Assets::StreamExtensions::copyTo;
  // The pattern contains zero bytes and bytes above 127, and neither may end the copy or be
  // altered.
  std::string big(20000, '\0');
  for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 7);
  std::istringstream src(big);
  std::ostringstream dest;
  copyTo(&src, &dest);
  EXPECT_EQ(dest.str(), big);

  std::istringstream empty("");
  std::ostringstream out;
  copyTo(&empty, &out);
  EXPECT_TRUE(out.str().empty());

  try {
    copyTo(nullptr, nullptr);
    FAIL();
  } catch (const engine::ArgumentNullError& e) {
    EXPECT_EQ(e.paramName(), "src");  // the source is tested first
  }
  try {
    copyTo(&empty, nullptr);
    FAIL();
  } catch (const engine::ArgumentNullError& e) {
    EXPECT_EQ(e.paramName(), "dest");
  }
}

TEST(StringBuilderExtTest, CopiesInPlaceOnlyForEqualLengths) {
  using Vt::Essentials::StringBuilderExt::copyToString;
  // The target must already have the source's length; its characters are replaced and its size
  // stays.
  std::string out = "......";
  copyToString("bridge", out);
  EXPECT_EQ(out, "bridge");
  std::string shorter = "abcde";
  try {
    copyToString("bridge", shorter);
    FAIL();
  } catch (const engine::ArgumentOutOfRangeError& e) {
    EXPECT_EQ(e.paramName(), "OutputString.Length");
    // The 6 in the message is the length of "bridge", not of the target.
    EXPECT_NE(std::string(e.what()).find("The length should match the StringBuilder's length (6)"), std::string::npos);
  }
  EXPECT_EQ(shorter, "abcde");  // nothing written
  std::string empty;
  copyToString("", empty);
  EXPECT_TRUE(empty.empty());
}

}  // namespace
