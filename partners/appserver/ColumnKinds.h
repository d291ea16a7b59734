// ColumnKinds: the packet field kind of each result column, decided by the
// column's declared type in the schema, and its values converted to that kind.
// The mapping is documented in ColumnKinds.cpp.
#pragma once

#include "lib/remote/DataPacket.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kestrocom {

// One value as SQLite returned it. Text holds SQLite's text form of integers,
// reals and texts (UTF-8) and the bytes of a blob.
struct StoredValue {
    enum class Storage { Null, Integer, Real, Text, Blob };
    Storage Type = Storage::Null;
    int64_t Integer = 0;
    double Real = 0;
    std::string Text;
};

using StoredRow = std::vector<StoredValue>;

// The column's kind, width and scale from its declared type; a column without
// a usable declared type takes its kind from its values (rows[*][index]).
// Name is UTF-8 and is written in the ANSI code page.
remote::Column ResultColumn(const std::string& name, const std::string& declaredType,
                            const std::vector<StoredRow>& rows, size_t index);

// The value in the column's kind; a stored value that the kind cannot hold
// (a date column holding "tomorrow") raises std::runtime_error naming the column.
remote::Value PacketValue(const StoredValue& value, const remote::Column& column,
                          const std::string& columnName);

} // namespace kestrocom
