// The text rules of the window: the close command, the three statements sent
// to the application server, and the texts of the tree's nodes. Pure functions on byte strings in
// the user's code page; every position counts bytes.
#pragma once

#include <string>

// "close" in any ASCII letter case, with bytes 0 to 32 around it.
bool IsCloseCommand(const std::string& customerCode);

// A single-quoted SQL literal with every single quote doubled.
std::string QuoteSqlText(const std::string& value);

// One line, no line end; the customer code is compared untrimmed.
std::string CustomerNameStatement(const std::string& customerCode);

// Four lines, each ending in CR LF; the customer code is trimmed, the barcode not.
std::string ProductStatement(const std::string& customerCode, const std::string& barcode);

// Three lines, each ending in CR LF; the product id as given, the customer code trimmed.
std::string SaleLineStatement(const std::string& productId, const std::string& customerCode);

// The product id padded or cut to 13 bytes, ",", the name, ",$", the price.
std::string ProductNodeText(const std::string& productId, const std::string& productName,
                            const std::string& unitPrice);

// Bill date, quantity and unit price joined by commas, each unchanged.
std::string SaleLineNodeText(const std::string& billDate, const std::string& quantity,
                             const std::string& unitPrice);

// The trimmed bytes before the node text's first comma; empty without a comma.
std::string ProductIdOfNode(const std::string& nodeText);
