/*
 * Opens the SQLite connection on first use and hands out the same one afterwards. Opening creates
 * a missing file, and a database with an empty schema table is filled by CreateDemoData before a
 * caller gets the connection. A failed attempt closes its handle and throws, leaving nothing
 * stored, so the next call starts over.
 */
#include "partners/appserver/Database.h"

#include "partners/appserver/DemoData.h"
#include "partners/appserver/Settings.h"
#include "partners/appserver/Text.h"

#include <sqlite3.h>

#include <stdexcept>
#include <string>

namespace kestrocom {
namespace {

bool HasTables(sqlite3* db) {
    sqlite3_stmt* statement = nullptr;
    bool found = sqlite3_prepare_v2(db, "SELECT 1 FROM sqlite_master LIMIT 1", -1, &statement,
                                    nullptr) == SQLITE_OK &&
                 sqlite3_step(statement) == SQLITE_ROW;
    sqlite3_finalize(statement);
    return found;
}

sqlite3* Open() {
    std::string path = Utf8FromWide(DatabasePath());
    sqlite3* db = nullptr;
    int rc =
        sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        // Built before the close, because sqlite3_errmsg reads from the handle. The handle is null
        // only when SQLite could not allocate it.
        std::string message = "Cannot open the database " + path + ": " +
                              (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
        sqlite3_close(db);
        throw std::runtime_error(message);
    }
    if (!HasTables(db)) {
        try {
            CreateDemoData(db);
        } catch (...) {
            sqlite3_close(db);
            throw;
        }
    }
    return db;
}

} // namespace

sqlite3* Database() {
    // Kept open for the life of the server process; the server is one thread.
    static sqlite3* db = nullptr;
    if (!db)
        db = Open();
    return db;
}

} // namespace kestrocom
