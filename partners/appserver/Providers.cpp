/*
 * Runs one SQL statement and turns its result into a data packet. GetRecords checks the options,
 * prepares the statement and steps it into rows held in memory. Only then does it settle the kind
 * of each column, since a column without a declared type is judged by its values, and convert the
 * cells for the packet. The statement is finalized when the call ends, by return or by exception,
 * while the connection stays open.
 */
#include "partners/appserver/Providers.h"

#include "lib/remote/DataPacket.h"
#include "partners/appserver/ColumnKinds.h"
#include "partners/appserver/Database.h"

#include <sqlite3.h>

#include <algorithm>
#include <memory>
#include <stdexcept>

namespace kestrocom {
namespace {

constexpr long kOptionReset = 2;
constexpr long kOptionXml = 4;
constexpr long kOptionXmlUtf8 = 8;

using Statement = std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)>;

// The type is asked first and the number read before the text, because sqlite3_column_text may
// convert the value in place. Integers and reals leave the switch by break to reach that text
// read, so 42 yields Integer 42 and Text "42".
StoredValue Stored(sqlite3_stmt* statement, int index) {
    StoredValue value;
    switch (sqlite3_column_type(statement, index)) {
    case SQLITE_NULL:
        return value;
    case SQLITE_INTEGER:
        value.Type = StoredValue::Storage::Integer;
        value.Integer = sqlite3_column_int64(statement, index);
        break;
    case SQLITE_FLOAT:
        value.Type = StoredValue::Storage::Real;
        value.Real = sqlite3_column_double(statement, index);
        break;
    case SQLITE_BLOB: {
        value.Type = StoredValue::Storage::Blob;
        auto bytes = static_cast<const char*>(sqlite3_column_blob(statement, index));
        // SQLite returns a null pointer for a blob of zero length; it becomes an empty Text that
        // still has the type Blob, distinct from Null.
        value.Text.assign(bytes ? bytes : "",
                          static_cast<size_t>(sqlite3_column_bytes(statement, index)));
        return value;
    }
    default:
        value.Type = StoredValue::Storage::Text;
        break;
    }
    auto text = reinterpret_cast<const char*>(sqlite3_column_text(statement, index));
    value.Text.assign(text ? text : "",
                      static_cast<size_t>(sqlite3_column_bytes(statement, index)));
    return value;
}

// One statement per call: text after the first statement would otherwise go
// unseen, so anything but blanks and semicolons there is refused.
void CheckNothingFollows(const char* tail) {
    for (; tail && *tail; ++tail) {
        // Without the cast, UTF-8 bytes from 0x80 up could be negative and pass as blanks. ";
        // \r\n" is accepted; a trailing SQL comment is refused like a second statement.
        unsigned char c = static_cast<unsigned char>(*tail);
        if (c > ' ' && c != ';')
            throw std::runtime_error("Only one SQL statement can be run per call");
    }
}

Statement Prepare(sqlite3* db, const std::string& commandText) {
    sqlite3_stmt* raw = nullptr;
    const char* tail = nullptr;
    int rc = sqlite3_prepare_v2(db, commandText.data(), static_cast<int>(commandText.size()), &raw,
                                &tail);
    // Takes ownership before the checks, so that each throw below finalizes the statement.
    Statement statement(raw, &sqlite3_finalize);
    if (rc != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(db));
    // SQLite reports success with a null statement for text that is empty or only a comment.
    if (!statement)
        throw std::runtime_error("The command text holds no SQL statement");
    CheckNothingFollows(tail);
    return statement;
}

} // namespace

const std::vector<std::wstring>& ProviderNames() {
    static const std::vector<std::wstring> names = {L"DataSetProvider3", L"DataSetProvider2"};
    return names;
}

bool HasProvider(const std::wstring& name) {
    const auto& names = ProviderNames();
    return std::find(names.begin(), names.end(), name) != names.end();
}

Records GetRecords(long count, long options, const std::string& commandText, bool noResetCall) {
    remote::WriteOptions writeOptions;
    writeOptions.NoResetCall = noResetCall;
    if (options & (kOptionXml | kOptionXmlUtf8))
        throw std::runtime_error("XML data packets are not supported by this server");
    if (count == 0 && (options & kOptionReset))
        return {remote::WriteDataPacket({}, {}, writeOptions), 0};

    sqlite3* db = Database();
    Statement statement = Prepare(db, commandText);
    sqlite3_stmt* st = statement.get();
    int columnCount = sqlite3_column_count(st);

    std::vector<StoredRow> stored;
    // Count 0 never enters the loop, so the statement is prepared but not run; its column names
    // and declared types are available all the same. Count 2 stops after two rows without stepping
    // to a third.
    while (count < 0 || static_cast<long>(stored.size()) < count) {
        int rc = sqlite3_step(st);
        if (rc == SQLITE_DONE)
            break;
        if (rc != SQLITE_ROW)
            throw std::runtime_error(sqlite3_errmsg(db));
        StoredRow row;
        for (int i = 0; i < columnCount; ++i)
            row.push_back(Stored(st, i));
        stored.push_back(std::move(row));
    }

    std::vector<remote::Column> columns;
    std::vector<std::string> names;
    for (int i = 0; i < columnCount; ++i) {
        const char* name = sqlite3_column_name(st, i);
        // Null for a column that is an expression, such as count(*); the empty text then lets
        // ResultColumn go by the stored values.
        const char* declared = sqlite3_column_decltype(st, i);
        names.emplace_back(name ? name : "");
        columns.push_back(
            ResultColumn(names.back(), declared ? declared : "", stored, static_cast<size_t>(i)));
    }
    std::vector<remote::Row> rows;
    rows.reserve(stored.size());
    for (const StoredRow& s : stored) {
        remote::Row row;
        for (size_t i = 0; i < s.size(); ++i)
            row.push_back(PacketValue(s[i], columns[i], names[i]));
        rows.push_back(std::move(row));
    }
    return {remote::WriteDataPacket(columns, rows, writeOptions), static_cast<long>(rows.size())};
}

} // namespace kestrocom
