// DemoData: the schema of the four tables the window queries and the demo data
// of a small shop, written into an empty database.
#pragma once

struct sqlite3;

namespace kestrocom {

// One transaction; raises std::runtime_error and leaves the database empty
// when a statement fails.
void CreateDemoData(sqlite3* db);

} // namespace kestrocom
