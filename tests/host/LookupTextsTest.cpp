// The text rules, byte for byte: these texts go to the application server and
// into the tree, so every blank and line end matters.
#include "src/LookupTexts.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Blanks and control characters at both ends are trimmed, then the whole text must match in either
// letter case. Trimming and case folding work on ASCII bytes only, so byte 160 and the accented or
// full-width letters make it a different text.
TEST(IsCloseCommand, Table) {
    struct Case {
        std::string code;
        bool close;
    };
    // The literal with the leading control byte is written in pieces because a hex escape takes in
    // the hex digits after it, and the c of close would be one. Its length is 1 + 5 + 1 = 7.
    const Case cases[] = {
        {"close", true},
        {"CLOSE", true},
        {"ClOsE", true},
        {"  close  ", true},
        {"\tclose\r\n", true},
        {std::string("\x01"
                     "close"
                     "\x20",
                     7),
         true},
        {"closed", false},
        {"clo se", false},
        {"close.", false},
        {"close\xA0", false}, // byte 160 is not trimmed
        {"\xA0"
         "close",
         false},
        {"cl\xC3\xB3se", false},                             // accented letter
        {"\xEF\xBD\x83lose", false},                         // full-width c (UTF-8)
        {"\xA2\xE3\xA2\xEA\xA2\xE9\xA2\xED\xA2\xDE", false}, // full-width CLOSE in Big5
        {"", false},
        {"   ", false},
        {"xclose", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsCloseCommand(c.code), c.close) << "code: " << c.code;
}

TEST(QuoteSqlText, DoublesOnlySingleQuotes) {
    EXPECT_EQ(QuoteSqlText(""), "''");
    EXPECT_EQ(QuoteSqlText("C'01"), "'C''01'");
    // Two quotes are doubled to four, and the enclosing pair makes six.
    EXPECT_EQ(QuoteSqlText("''"), "''''''");
    // Double quotes, backslashes, line ends and bytes above 127 have to pass unchanged; only the
    // single quote is special.
    const std::string passThrough = "a\"b\\c\r\n\x01\xB0\xAA";
    EXPECT_EQ(QuoteSqlText(passThrough), "'" + passThrough + "'");
}

// The customer name statement is a single line without a line end, while the other two end every
// line, the last one included, with CR LF.
TEST(Statements, ExactBytes) {
    EXPECT_EQ(CustomerNameStatement("C01"), "SELECT CUST_NAME FROM CUSTOMER WHERE CUST_ID = 'C01'");
    EXPECT_EQ(ProductStatement("C01", "4710001"),
              "SELECT A.PROD_ID, B.PROD_NAME, A.U_PRICE FROM DRAVELIN A INNER JOIN PRODUCT B\r\n"
              "ON A.PROD_ID = B.PROD_ID\r\n"
              "WHERE CUST_ID = 'C01'\r\n"
              "AND B.PROD_BARCODE = '4710001'\r\n");
    EXPECT_EQ(SaleLineStatement("P001", "C01"),
              "SELECT A.bill_date, a.qty, a.u_price FROM SAL_SUB A\r\n"
              "WHERE prod_id = 'P001'\r\n"
              "AND CUST_ID = 'C01'\r\n");
}

// Counts by moving on one byte after a match, so overlapping matches would count too; CR LF cannot
// overlap itself.
std::size_t CountOf(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

// The statements differ in what they trim. The customer name statement keeps the blanks around the
// code, the product and sale statements trim the customer code, and both leave the barcode or
// product id with its blanks.
TEST(Statements, LineEndsAndTrimming) {
    const std::string name = CustomerNameStatement(" C01\t");
    EXPECT_EQ(CountOf(name, "\r"), 0u);
    EXPECT_EQ(CountOf(name, "\n"), 0u);
    EXPECT_NE(name.find("= ' C01\t'"), std::string::npos);

    const std::string product = ProductStatement(" C01\t", " 47 ");
    // Four lines, four line ends; a missing or doubled one would change this count.
    EXPECT_EQ(CountOf(product, "\r\n"), 4u);
    EXPECT_EQ(product.substr(product.size() - 2), "\r\n");
    EXPECT_NE(product.find("CUST_ID = 'C01'\r\n"), std::string::npos);
    EXPECT_NE(product.find("PROD_BARCODE = ' 47 '\r\n"), std::string::npos);

    const std::string sale = SaleLineStatement(" P1 ", " C01\t");
    EXPECT_EQ(CountOf(sale, "\r\n"), 3u);
    EXPECT_NE(sale.find("prod_id = ' P1 '\r\n"), std::string::npos);
    EXPECT_NE(sale.find("CUST_ID = 'C01'\r\n"), std::string::npos);

    // Only blanks: the trimmed statements compare with an empty literal.
    EXPECT_NE(ProductStatement("   ", "").find("CUST_ID = ''\r\nAND B.PROD_BARCODE = ''\r\n"),
              std::string::npos);
    EXPECT_NE(SaleLineStatement("", "  ").find("prod_id = ''\r\nAND CUST_ID = ''\r\n"),
              std::string::npos);
}

TEST(Statements, QuoteInCustomerCodeIsThreeBytesLonger) {
    // Both codes are four bytes long, so a difference in statement length can only come from the
    // doubled quote.
    const std::string plain = "C01x", quoted = "C0'1";
    EXPECT_EQ(CustomerNameStatement(quoted).size(), CustomerNameStatement(plain).size() + 1);
    EXPECT_EQ(ProductStatement(quoted, "B").size(), ProductStatement(plain, "B").size() + 1);
    EXPECT_EQ(SaleLineStatement("P", quoted).size(), SaleLineStatement("P", plain).size() + 1);
    EXPECT_NE(CustomerNameStatement(quoted).find("'C0''1'"), std::string::npos);
    // The literal itself is three bytes longer than the code: two quotes and the doubling.
    EXPECT_EQ(QuoteSqlText(quoted).size(), quoted.size() + 3);
}

// The id is padded with blanks or cut to exactly 13 bytes, so P001 gets nine blanks before the
// comma. Name and price go in as they are, and the dollar sign is added even to a price that
// already starts with one.
TEST(ProductNodeText, IdFieldIsThirteenBytes) {
    struct Case {
        std::string id, name, price, text;
    };
    const Case cases[] = {
        {"P001", "Tea", "12.5", "P001         ,Tea,$12.5"},
        {"", "Tea", "1", "             ,Tea,$1"},
        {"1234567890123", "N", "2", "1234567890123,N,$2"},
        {"12345678901234567890", "N", "2", "1234567890123,N,$2"},
        {"P1", "", "", "P1           ,,$"},
        {"P1", "a,b", "$3,5", "P1           ,a,b,$$3,5"},
        // A double-byte character whose lead byte is the 13th keeps only that byte.
        {"123456789012\xA4\xA4", "N", "1", "123456789012\xA4,N,$1"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ProductNodeText(c.id, c.name, c.price), c.text);
}

// The id is what stands before the first comma, trimmed. It therefore differs from the original
// when that was longer than 13 bytes, had outer blanks or held a comma: A,B comes back as A.
TEST(ProductIdOfNode, ReadsBackWhatTheNodeShows) {
    struct Case {
        std::string id, readBack;
    };
    const Case cases[] = {
        {"P001", "P001"},
        {"1234567890123", "1234567890123"},
        {"12345678901234567", "1234567890123"}, // cut to 13 bytes
        {"12345678901  ZZ", "12345678901"},     // cut, then trimmed
        {"A,B", "A"},
        {",AB", ""},
        {"  P1", "P1"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ProductIdOfNode(ProductNodeText(c.id, "name", "1")), c.readBack) << c.id;
    // Without a comma the text is not taken for a product node, and the result is empty instead of
    // the whole text.
    EXPECT_EQ(ProductIdOfNode("no comma at all"), "");
    EXPECT_EQ(ProductIdOfNode(""), "");
}

// The fields are joined by bare commas with no quoting or trimming, so a comma inside a quantity
// looks just like a separator.
TEST(SaleLineNodeText, JoinsUnchanged) {
    EXPECT_EQ(SaleLineNodeText("", "", ""), ",,");
    EXPECT_EQ(SaleLineNodeText("2024/3/5", "1,5", " 2 "), "2024/3/5,1,5, 2 ");
}

} // namespace
