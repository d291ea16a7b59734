// Inflating the stored skin's zlib stream, and what a damaged one raises.
#include "lib/forms/Inflate.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include "lib/forms/Exceptions.h"

namespace {

// The buffer starts at the worst-case size; compress then sets size to the length really written,
// and the string is cut to that so no filler follows the stream.
std::string Compress(const std::string& data) {
    uLongf size = compressBound(static_cast<uLong>(data.size()));
    std::string out(size, '\0');
    compress(reinterpret_cast<Bytef*>(&out[0]), &size, reinterpret_cast<const Bytef*>(data.data()),
             static_cast<uLong>(data.size()));
    out.resize(size);
    return out;
}

} // namespace

TEST(Inflate, RoundTripsDataLargerThanOneChunk) {
    std::string data;
    for (int i = 0; i < 100000; ++i)
        data += static_cast<char>(i * 7 % 251);
    EXPECT_EQ(forms::Inflate(Compress(data)), data);
}

TEST(Inflate, DamagedStreamsRaiseCompressionError) {
    std::string good = Compress(std::string(5000, 'x') + "skin");
    std::string badHeader = good;
    badHeader[0] = 0x12;
    std::string badChecksum = good;
    // The last byte belongs to the checksum after the data, so the data inflates in full and only
    // the final comparison can tell the damage.
    badChecksum.back() ^= 0x55;
    for (const std::string& bad : {std::string(), good.substr(0, good.size() / 2), badHeader,
                                   badChecksum, std::string("not zlib at all")}) {
        try {
            forms::Inflate(bad);
            // Reaching this line means nothing was thrown; the failure is recorded and the
            // remaining streams are still tried.
            ADD_FAILURE() << "no error for " << bad.size() << " bytes";
        } catch (const forms::EDecompressionError& e) {
            EXPECT_EQ(e.Message(), "compression error");
            EXPECT_STREQ(e.ClassName(), "EDecompressionError");
        }
    }
}
