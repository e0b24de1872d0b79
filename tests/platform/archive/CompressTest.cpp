#include "platform/archive/Compress.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

// What Deflate wrote comes back whole; a run that holds more or fewer bytes than its length says,
// is cut or damaged gives nothing, and a length far beyond what the run holds takes no memory for it.
TEST(Compress, ARunGivesBackExactlyTheBytesItSaysItHolds)
{
    std::vector<std::uint8_t> bytes(300000);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = i % 7 == 0 ? std::uint8_t(i * 31) : 0;
    const std::vector<std::uint8_t> deflated = archive::Deflate(bytes);
    ASSERT_FALSE(deflated.empty());
    EXPECT_LT(deflated.size(), bytes.size() / 4);
    EXPECT_EQ(archive::Inflate(deflated, bytes.size()), bytes);

    EXPECT_FALSE(archive::Inflate(deflated, bytes.size() - 1));
    EXPECT_FALSE(archive::Inflate(deflated, bytes.size() + 1));
    EXPECT_FALSE(archive::Inflate(deflated, std::size_t(1) << 31));
    EXPECT_FALSE(archive::Inflate(std::vector<std::uint8_t>(deflated.begin(), deflated.end() - 9), bytes.size()));
    std::vector<std::uint8_t> damaged = deflated;
    damaged[damaged.size() / 2] ^= 0x5a;
    EXPECT_FALSE(archive::Inflate(damaged, bytes.size()));
    std::vector<std::uint8_t> longer = deflated;
    longer.push_back(0);
    EXPECT_FALSE(archive::Inflate(longer, bytes.size()));
    EXPECT_EQ(archive::Inflate(archive::Deflate({}), 0), std::vector<std::uint8_t>{});
}
