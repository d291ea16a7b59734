/*
 * Builds SQL statements and tree node texts from plain strings. Each value put into a statement
 * passes through QuoteSqlText first, and a new statement has to do the same. ProductNodeText and
 * ProductIdOfNode belong together: the first puts the blank-padded id before a comma, the second
 * cuts at the first comma and trims the padding off again.
 */
#include "src/LookupTexts.h"

namespace {

constexpr char kCrLf[] = "\r\n";
constexpr std::size_t kProductIdWidth = 13;

bool IsTrimmedByte(char c) {
    // Without the cast, bytes from 128 up would be negative where char is signed and would be
    // trimmed like blanks.
    return static_cast<unsigned char>(c) <= 32;
}

std::string Trim(const std::string& text) {
    std::size_t first = 0;
    std::size_t last = text.size();
    while (first < last && IsTrimmedByte(text[first]))
        ++first;
    while (last > first && IsTrimmedByte(text[last - 1]))
        --last;
    return text.substr(first, last - first);
}

// Only A to Z: the close test must not depend on the locale or on the second
// byte of a double-byte character happening to look like a letter elsewhere.
std::string FoldAsciiCase(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c + ('a' - 'A'));
    return text;
}

} // namespace

bool IsCloseCommand(const std::string& customerCode) {
    return Trim(FoldAsciiCase(customerCode)) == "close";
}

std::string QuoteSqlText(const std::string& value) {
    std::string quoted;
    quoted.reserve(value.size() + 2);
    quoted += '\'';
    for (char c : value) {
        quoted += c;
        // The quote itself is already added, so this adds its twin: O'Neil becomes 'O''Neil'.
        if (c == '\'')
            quoted += '\'';
    }
    quoted += '\'';
    return quoted;
}

std::string CustomerNameStatement(const std::string& customerCode) {
    return "SELECT CUST_NAME FROM CUSTOMER WHERE CUST_ID = " + QuoteSqlText(customerCode);
}

std::string ProductStatement(const std::string& customerCode, const std::string& barcode) {
    return std::string(
               "SELECT A.PROD_ID, B.PROD_NAME, A.U_PRICE FROM DRAVELIN A INNER JOIN PRODUCT B") +
           kCrLf + "ON A.PROD_ID = B.PROD_ID" + kCrLf +
           "WHERE CUST_ID = " + QuoteSqlText(Trim(customerCode)) + kCrLf +
           "AND B.PROD_BARCODE = " + QuoteSqlText(barcode) + kCrLf;
}

std::string SaleLineStatement(const std::string& productId, const std::string& customerCode) {
    return std::string("SELECT A.bill_date, a.qty, a.u_price FROM SAL_SUB A") + kCrLf +
           "WHERE prod_id = " + QuoteSqlText(productId) + kCrLf +
           "AND CUST_ID = " + QuoteSqlText(Trim(customerCode)) + kCrLf;
}

std::string ProductNodeText(const std::string& productId, const std::string& productName,
                            const std::string& unitPrice) {
    // Padding first keeps the cut within the string even for an empty id: P003 becomes P003 and 9
    // blanks.
    std::string idField =
        (productId + std::string(kProductIdWidth, ' ')).substr(0, kProductIdWidth);
    return idField + "," + productName + ",$" + unitPrice;
}

std::string SaleLineNodeText(const std::string& billDate, const std::string& quantity,
                             const std::string& unitPrice) {
    return billDate + "," + quantity + "," + unitPrice;
}

std::string ProductIdOfNode(const std::string& nodeText) {
    std::size_t comma = nodeText.find(',');
    // Given a sale line's text this would return the bill date, so the node's level must be known
    // before the result is used as a product id.
    if (comma == std::string::npos || comma == 0)
        return std::string();
    return Trim(nodeText.substr(0, comma));
}
