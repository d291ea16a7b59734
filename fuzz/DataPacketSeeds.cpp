// Writes seed packets for the fuzzer into the folder given as argument: one
// per group of kinds, with values and nulls, and an empty result.
#include "lib/remote/DataPacket.h"

#include <cstdio>
#include <string>

using namespace remote;

namespace {

Column Col(const char* name, FieldKind kind, int width = 0) {
    Column c;
    c.Name = name;
    c.Kind = kind;
    c.Width = width;
    return c;
}

bool Save(const std::string& path, const std::vector<uint8_t>& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: DataPacketSeeds <folder>\n");
        return 2;
    }
    const std::string dir = argv[1];
    const struct {
        const char* name;
        std::vector<Column> columns;
        std::vector<Row> rows;
        bool noReset;
    } seeds[] = {
        {"products",
         {Col("PROD_ID", FieldKind::Text, 20), Col("PROD_NAME", FieldKind::Text, 300),
          Col("U_PRICE", FieldKind::Float)},
         {{std::string("4710000000017"), std::string("Tea"), 12.5},
          {Null{}, std::string("\xAC\xF5"), Null{}}},
         false},
        {"sale-lines",
         {Col("bill_date", FieldKind::DateTime), Col("qty", FieldKind::Float),
          Col("u_price", FieldKind::Currency)},
         {{MakeDateTime(2024, 3, 5, 13, 45, 7), 2.0, 99.5}},
         true},
        {"integers",
         {Col("A", FieldKind::Int8), Col("B", FieldKind::Int16), Col("C", FieldKind::Int64),
          Col("D", FieldKind::UInt32), Col("E", FieldKind::AutoInc), Col("F", FieldKind::Boolean)},
         {{int64_t{-1}, int64_t{300}, int64_t{-5}, int64_t{7}, int64_t{1}, true}},
         false},
        {"texts",
         {Col("A", FieldKind::FixedText, 4), Col("B", FieldKind::WideText, 8),
          Col("C", FieldKind::Memo), Col("D", FieldKind::WideMemo), Col("E", FieldKind::Bytes, 2),
          Col("F", FieldKind::Blob)},
         {{std::string("ab"), std::u16string(u"\u5BA2"), std::string("memo"),
           std::u16string(u"w"), std::string("\x01\x02"), std::string("\xFF")}},
         false},
        {"decimals-dates",
         {Col("A", FieldKind::Bcd, 10), Col("B", FieldKind::WideBcd, 20), Col("C", FieldKind::Date),
          Col("D", FieldKind::Time)},
         {{BcdFromText("-12.345"), BcdFromText("0.5"), Date{DayNumber(2000, 1, 1)}, Time{1000}}},
         false},
        {"empty", {Col("CUST_NAME", FieldKind::Text, 40)}, {}, true},
    };
    for (const auto& s : seeds)
        if (!Save(dir + "/" + s.name, WriteDataPacket(s.columns, s.rows, WriteOptions{s.noReset}))) {
            std::fprintf(stderr, "cannot write %s/%s\n", dir.c_str(), s.name);
            return 1;
        }
    return 0;
}
