// Providers: the server's two providers. Each runs the command text it is
// sent against the database and answers its rows as one data packet with
// metadata, columns in statement order. No cursor is kept between calls:
// every call runs its statement afresh. A binary packet always carries its
// field descriptors, so the metadata option changes nothing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kestrocom {

const std::vector<std::wstring>& ProviderNames();
bool HasProvider(const std::wstring& name);

struct Records {
    std::vector<uint8_t> Packet;
    long Count = 0;
};

// Count -1: all rows; 0: metadata only; n: at most n rows. Count 0 with the
// reset option answers an empty packet without running anything. Raises
// std::runtime_error with a UTF-8 message (SQLite's own for SQL errors).
Records GetRecords(long count, long options, const std::string& commandText, bool noResetCall);

} // namespace kestrocom
