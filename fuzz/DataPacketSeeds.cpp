// Writes seed packets for the fuzzer into the folder given as argument: one
// per group of kinds, with values and nulls, and an empty result.
#include "lib/remote/DataPacket.h"

#include <cstdio>
#include <string>

using namespace remote;

namespace {

bool Save(const std::string& path, const std::vector<uint8_t>& bytes) {
    // Binary mode, since text mode on Windows would turn each 0x0A byte of a packet into two.
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose comes first so that the file is closed after a short write too. Its result counts
    // because buffered bytes may fail to reach the disk only at this point.
    return std::fclose(f) == 0 && ok;
}

} // namespace

int main(int argc, char** argv) {
    // Exit code 2 means wrong usage, 1 a seed that could not be written, 0 success.
    if (argc != 2) {
        std::fprintf(stderr, "usage: DataPacketSeeds <folder>\n");
        return 2;
    }
    // The folder must already exist, as fopen does not create it.
    const std::string dir = argv[1];
    // Each row gives one value per column, in column order, in the C++ type that goes with the
    // column's kind. Null{} can take the place of a value: the second "products" row sets only the
    // name. "empty" has a column but no rows, and noReset is true for it and for "sale-lines".
    const struct {
        const char* name;
        std::vector<Column> columns;
        std::vector<Row> rows;
        bool noReset;
    } seeds[] = {
        {"products",
         {MakeColumn("PROD_ID", FieldKind::Text, 20), MakeColumn("PROD_NAME", FieldKind::Text, 300),
          MakeColumn("U_PRICE", FieldKind::Float)},
         {{std::string("4710000000017"), std::string("Tea"), 12.5},
          {Null{}, std::string("\xAC\xF5"), Null{}}},
         false},
        {"sale-lines",
         {MakeColumn("bill_date", FieldKind::DateTime), MakeColumn("qty", FieldKind::Float),
          MakeColumn("u_price", FieldKind::Currency)},
         {{MakeDateTime(2024, 3, 5, 13, 45, 7), 2.0, 99.5}},
         true},
        {"integers",
         {MakeColumn("A", FieldKind::Int8), MakeColumn("B", FieldKind::Int16),
          MakeColumn("C", FieldKind::Int64), MakeColumn("D", FieldKind::UInt32),
          MakeColumn("E", FieldKind::AutoInc), MakeColumn("F", FieldKind::Boolean)},
         {{int64_t{-1}, int64_t{300}, int64_t{-5}, int64_t{7}, int64_t{1}, true}},
         false},
        {"texts",
         {MakeColumn("A", FieldKind::FixedText, 4), MakeColumn("B", FieldKind::WideText, 8),
          MakeColumn("C", FieldKind::Memo), MakeColumn("D", FieldKind::WideMemo),
          MakeColumn("E", FieldKind::Bytes, 2), MakeColumn("F", FieldKind::Blob)},
         {{std::string("ab"), std::u16string(u"\u5BA2"), std::string("memo"), std::u16string(u"w"),
           std::string("\x01\x02"), std::string("\xFF")}},
         false},
        {"decimals-dates",
         {MakeColumn("A", FieldKind::Bcd, 10), MakeColumn("B", FieldKind::WideBcd, 20),
          MakeColumn("C", FieldKind::Date), MakeColumn("D", FieldKind::Time)},
         {{BcdFromText("-12.345"), BcdFromText("0.5"), Date{DayNumber(2000, 1, 1)}, Time{1000}}},
         false},
        {"empty", {MakeColumn("CUST_NAME", FieldKind::Text, 40)}, {}, true},
    };
    // The seed's name is the whole file name, so folder "out" gets "out/products". The first
    // failure ends the run and leaves the seeds written before it in place.
    for (const auto& s : seeds)
        if (!Save(dir + "/" + s.name,
                  WriteDataPacket(s.columns, s.rows, WriteOptions{s.noReset}))) {
            std::fprintf(stderr, "cannot write %s/%s\n", dir.c_str(), s.name);
            return 1;
        }
    return 0;
}
