// Fuzz target: any bytes as the manager application's item text, through every
// text rule the window applies to it. Nothing may crash or read outside its
// buffer, and every statement the window would send must be, to SQLite parsing
// it against the stand-in's own schema, exactly one read-only statement with
// nothing left over, whose string literals are exactly the values the window
// meant (trimmed where the rule trims). Lines 3 to 5 stand in for the column
// texts a product row brings (id, name, price), the one other outside source
// that reaches a statement, through the node text and back.
#include "lib/dde/ItemText.h"
#include "partners/appserver/DemoData.h"
#include "src/LookupTexts.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

[[noreturn]] void Fail(const char* what, const std::string& statement) {
    std::fprintf(stderr, "%s\n--- statement (%zu bytes):\n%s\n---\n", what, statement.size(),
                 statement.c_str());
    std::abort();
}

sqlite3* SchemaDatabase() {
    static sqlite3* db = [] {
        sqlite3* d = nullptr;
        if (sqlite3_open(":memory:", &d) != SQLITE_OK)
            std::abort();
        kestrocom::CreateDemoData(d);
        return d;
    }();
    return db;
}

// The string literals of a statement as SQLite's compiled program holds them.
std::vector<std::string> StringLiterals(const std::string& statement) {
    const std::string explain = "EXPLAIN " + statement;
    sqlite3_stmt* program = nullptr;
    if (sqlite3_prepare_v2(SchemaDatabase(), explain.data(), static_cast<int>(explain.size()),
                           &program, nullptr) != SQLITE_OK)
        Fail("EXPLAIN does not prepare", statement);
    std::vector<std::string> literals;
    while (sqlite3_step(program) == SQLITE_ROW) {
        const char* opcode = reinterpret_cast<const char*>(sqlite3_column_text(program, 1));
        if (opcode && std::string(opcode) == "String8") {
            const auto* p4 = reinterpret_cast<const char*>(sqlite3_column_text(program, 5));
            literals.emplace_back(p4 ? p4 : "",
                                  static_cast<size_t>(sqlite3_column_bytes(program, 5)));
        }
    }
    sqlite3_finalize(program);
    std::sort(literals.begin(), literals.end());
    return literals;
}

void CheckStatement(const std::string& statement, int columns, size_t lineEnds,
                    std::vector<std::string> values) {
    size_t crLf = 0;
    for (size_t at = statement.find("\r\n"); at != std::string::npos;
         at = statement.find("\r\n", at + 2))
        ++crLf;
    if (crLf != lineEnds)
        Fail("unexpected number of line ends", statement);

    sqlite3_stmt* prepared = nullptr;
    const char* tail = nullptr;
    const int rc = sqlite3_prepare_v2(SchemaDatabase(), statement.data(),
                                      static_cast<int>(statement.size()), &prepared, &tail);
    if (rc != SQLITE_OK || !prepared)
        Fail(sqlite3_errmsg(SchemaDatabase()), statement);
    const bool whole = tail == statement.data() + statement.size();
    const bool readOnly = sqlite3_stmt_readonly(prepared) != 0;
    const int count = sqlite3_column_count(prepared);
    const int parameters = sqlite3_bind_parameter_count(prepared);
    sqlite3_finalize(prepared);
    if (!whole)
        Fail("something is left over after the first statement", statement);
    if (!readOnly || count != columns || parameters != 0)
        Fail("not the statement meant (writes, columns or parameters)", statement);

    std::sort(values.begin(), values.end());
    if (StringLiterals(statement) != values)
        Fail("the string literals are not the values given", statement);
}

bool IsTrimmed(char c) {
    return static_cast<unsigned char>(c) <= 32;
}

std::string Trimmed(const std::string& text) {
    size_t first = 0, last = text.size();
    while (first < last && IsTrimmed(text[first]))
        ++first;
    while (last > first && IsTrimmed(text[last - 1]))
        --last;
    return text.substr(first, last - first);
}

void CheckNodeTexts(const std::string& id, const std::string& name, const std::string& price) {
    const std::string node = ProductNodeText(id, name, price);
    const std::string idField = (id + std::string(13, ' ')).substr(0, 13);
    if (node != idField + "," + name + ",$" + price)
        Fail("product node text", node);
    const std::string readBack = ProductIdOfNode(node);
    const std::string beforeComma = idField.substr(0, idField.find(','));
    if (readBack != Trimmed(beforeComma))
        Fail("product id read back from its node", node);
    if (SaleLineNodeText(id, name, price) != id + "," + name + "," + price)
        Fail("sale-line node text", id);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<std::string> lines =
        dde::SplitItemText(reinterpret_cast<const char*>(data), size).Lines();
    for (const std::string& line : lines)
        if (line.find_first_of(std::string("\r\n\0", 3)) != std::string::npos)
            Fail("a line holds a line end or a NUL", line);
    auto line = [&](size_t i) { return i < lines.size() ? lines[i] : std::string(); };
    const std::string code = line(0);
    const std::string barcode = line(1);

    const std::string folded = [&] {
        std::string f = code;
        for (char& c : f)
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c + 32);
        return Trimmed(f);
    }();
    if (IsCloseCommand(code) != (folded == "close"))
        Fail("close test", code);

    CheckStatement(CustomerNameStatement(code), 1, 0, {code});
    CheckStatement(ProductStatement(code, barcode), 3, 4, {Trimmed(code), barcode});

    CheckNodeTexts(line(2), line(3), line(4));
    const std::string productId = ProductIdOfNode(ProductNodeText(line(2), line(3), line(4)));
    CheckStatement(SaleLineStatement(productId, code), 3, 3, {productId, Trimmed(code)});
    return 0;
}
