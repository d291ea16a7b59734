// Database: the server's one SQLite connection, opened at the first query. A
// database without tables gets the demo schema and data first.
#pragma once

struct sqlite3;

namespace kestrocom {

// The open connection; raises std::runtime_error (UTF-8 message) when the
// file cannot be opened or the demo data cannot be written.
sqlite3* Database();

} // namespace kestrocom
