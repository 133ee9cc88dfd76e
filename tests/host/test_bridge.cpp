#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "bridge.hpp"
#include "z85.hpp"

namespace lineatlas::host {
namespace {

TEST(Z85, ReferenceVectorAndLengths) {
  // The ZeroMQ reference test vector (RFC 32).
  const std::vector<std::uint8_t> hello = {0x86, 0x4F, 0xD2, 0x6F, 0xB5, 0x59, 0xF7, 0x5B};
  EXPECT_EQ(z85_encode(hello), "HelloWorld");
  EXPECT_EQ(z85_encode(std::vector<std::uint8_t>{}), "");
  EXPECT_EQ(z85_encode(std::vector<std::uint8_t>{0, 0, 0, 0}), "00000");
  EXPECT_EQ(z85_encode(std::vector<std::uint8_t>{0xff, 0xff, 0xff, 0xff}), "%nSc0");
  EXPECT_FALSE(z85_encode(std::vector<std::uint8_t>{1, 2, 3}));
  EXPECT_FALSE(z85_encode(std::vector<std::uint8_t>(17, 0)));
}

TEST(Bridge, KeysAreFreshTwentyCharacterZ85) {
  const auto a = make_bridge_key(), b = make_bridge_key();
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->size(), 20u);
  EXPECT_NE(*a, *b);
  const std::string alphabet =
      "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ.-:+=^!/*?&<>()[]{}@%$#";
  for (char c : *a) EXPECT_NE(alphabet.find(c), std::string::npos) << c;

  const std::string script = bridge_script(*a, "linux", "http");
  EXPECT_NE(script.find(std::string(kBridgeProperty)), std::string::npos);
  EXPECT_NE(script.find("key: '" + *a + "'"), std::string::npos);
  EXPECT_NE(script.find("os: 'linux'"), std::string::npos);
}

}  // namespace
}  // namespace lineatlas::host
