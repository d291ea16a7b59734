// Fuzz target: any bytes either read as a packet or raise PacketError; never
// a crash, a read outside the buffer or undefined behaviour. What reads must
// also give column texts, and a packet the writer can write again must come
// back as the same bytes on a second round.
#include "lib/remote/ColumnText.h"
#include "lib/remote/DataPacket.h"

#include <cstdlib>

using namespace remote;

namespace {

std::vector<uint8_t> Rewrite(const DataPacket& p) {
    return WriteDataPacket(p.Columns, p.Rows, WriteOptions{p.NoResetCall()});
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    DataPacket packet;
    try {
        packet = ReadDataPacket(data, size);
    } catch (const PacketError&) {
        return 0;
    }
    const RegionalSettings settings;
    for (const Row& row : packet.Rows)
        for (size_t i = 0; i < row.size(); ++i)
            ColumnText(row[i], packet.Columns[i], settings);

    std::vector<uint8_t> first;
    try {
        first = Rewrite(packet);
    } catch (const PacketError&) {
        return 0; // e.g. unknown kinds, which the writer does not write
    }
    const DataPacket again = ReadDataPacket(first.data(), first.size());
    if (Rewrite(again) != first)
        std::abort();
    return 0;
}
