// Decode speed of data packets of the two result shapes the window reads,
// 10,000 rows each, beside a memcpy of the same bytes.
//   cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release
//   cmake --build build/bench --target DataPacketBench && build/bench/bin/DataPacketBench
#include "lib/remote/DataPacket.h"

#include <benchmark/benchmark.h>

#include <cstring>

using namespace remote;

namespace {

// Builds two packets, each once on first use, and lets Decode and Copy run over the same constant
// bytes. The packet functions are called as arguments, so building ends before the timed loop
// starts. Both loops report bytes processed from the packet's size, which makes a decode figure
// and its memcpy figure directly comparable.
constexpr int kRows = 10000;

// Product rows: id, name, unit price.
const std::vector<uint8_t>& ProductPacket() {
    // Google Benchmark may call a benchmark function several times while it settles the iteration
    // count; the static keeps the rows from being built again.
    static const std::vector<uint8_t> bytes = [] {
        std::vector<Row> rows;
        // A row's values stand in the order of the columns given below. Row 4 has the id
        // "4710000000004" and the price 11.0.
        for (int i = 0; i < kRows; ++i)
            rows.push_back({std::to_string(4710000000000 + i),
                            "\xAC\xF5\xB8\xAD product " + std::to_string(i), 10.0 + i * 0.25});
        return WriteDataPacket({MakeColumn("PROD_ID", FieldKind::Text, 20),
                                MakeColumn("PROD_NAME", FieldKind::Text, 60),
                                MakeColumn("U_PRICE", FieldKind::Float)},
                               rows);
    }();
    return bytes;
}

// Sale lines: bill date, quantity, unit price.
const std::vector<uint8_t>& SaleLinePacket() {
    static const std::vector<uint8_t> bytes = [] {
        std::vector<Row> rows;
        // The remainders keep each date valid, with days from 1 to 28. Row 59 is 2024-12-04 11:59,
        // quantity 6, price 158.5.
        for (int i = 0; i < kRows; ++i)
            rows.push_back({MakeDateTime(2020 + i % 5, 1 + i % 12, 1 + i % 28, i % 24, i % 60),
                            double(1 + i % 9), 99.5 + i});
        return WriteDataPacket({MakeColumn("bill_date", FieldKind::DateTime),
                                MakeColumn("qty", FieldKind::Float),
                                MakeColumn("u_price", FieldKind::Currency)},
                               rows);
    }();
    return bytes;
}

void Decode(benchmark::State& state, const std::vector<uint8_t>& bytes) {
    for (auto _ : state) {
        // The packet is destroyed at the end of each pass, so freeing its rows is timed too.
        DataPacket p = ReadDataPacket(bytes.data(), bytes.size());
        benchmark::DoNotOptimize(p.Rows.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
    state.counters["packet_bytes"] = double(bytes.size());
}

void Copy(benchmark::State& state, const std::vector<uint8_t>& bytes) {
    // Allocated once, outside the loop, so that only the copy is timed.
    std::vector<uint8_t> target(bytes.size());
    for (auto _ : state) {
        std::memcpy(target.data(), bytes.data(), bytes.size());
        benchmark::DoNotOptimize(target.data());
        // Makes the compiler treat the copied bytes as read, so it cannot drop the memcpy.
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}

void BM_DecodeProducts(benchmark::State& s) {
    Decode(s, ProductPacket());
}
void BM_MemcpyProducts(benchmark::State& s) {
    Copy(s, ProductPacket());
}
void BM_DecodeSaleLines(benchmark::State& s) {
    Decode(s, SaleLinePacket());
}
void BM_MemcpySaleLines(benchmark::State& s) {
    Copy(s, SaleLinePacket());
}

BENCHMARK(BM_DecodeProducts)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MemcpyProducts)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DecodeSaleLines)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MemcpySaleLines)->Unit(benchmark::kMicrosecond);

} // namespace
