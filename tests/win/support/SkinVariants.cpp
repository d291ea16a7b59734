/*
 * Makes altered copies of the form's description in memory; the stored resource is only read.
 * Removing the skin cuts one property out of the text. Editing the index goes through all the
 * layers, from hex digits to compressed bytes to the archive text, lets the caller change the
 * index, and packs everything again in reverse order. A description without the expected marks
 * raises a runtime_error.
 */
#include "tests/win/support/SkinVariants.h"

#include <zlib.h>

#include <cstdlib>
#include <stdexcept>

#include "lib/forms/FormLoader.h"
#include "lib/forms/Inflate.h"

namespace testsupport {

namespace {

const char kSkinReference[] = "CompressedStoredSkin = bsCompressedStoredSkin1";
const char kDataStart[] = "CompressedData = {";

std::string Unhex(const std::string& text) {
    std::string bytes;
    // Holds the first digit of a pair until the second arrives, with -1 for none. Other characters
    // are skipped even inside a pair, so "4", a line break and "1" still give the byte 0x41; an
    // unpaired last digit is dropped.
    int high = -1;
    for (char c : text) {
        int v = c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
        if (v < 0)
            continue;
        if (high < 0) {
            high = v;
        } else {
            bytes += static_cast<char>(high * 16 + v);
            high = -1;
        }
    }
    return bytes;
}

std::string Hex(const std::string& bytes) {
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    // Bytes are taken as unsigned so that the shift gives 0 to 15: 0xAF becomes "AF", where a
    // negative char would index before the table.
    for (unsigned char b : bytes) {
        text += digits[b >> 4];
        text += digits[b & 15];
    }
    return text;
}

std::string Deflated(const std::string& data) {
    uLongf size = compressBound(static_cast<uLong>(data.size()));
    std::string out(size, '\0');
    if (compress(reinterpret_cast<Bytef*>(&out[0]), &size,
                 reinterpret_cast<const Bytef*>(data.data()),
                 static_cast<uLong>(data.size())) != Z_OK)
        throw std::runtime_error("compress failed");
    // The buffer was sized for the worst case; compress has put the real length into `size`.
    out.resize(size);
    return out;
}

} // namespace

std::string ProgramDescription() {
    const char* skin = std::getenv("DRAVELIN_TEST_SKIN");
    // Only the exact value "none" selects the plain look; an unset variable or another value gives
    // the stored description.
    if (skin && std::string(skin) == "none")
        return DescriptionWithoutSkin();
    return forms::DescriptionResource("TFORMDRAVELIN");
}

std::string DescriptionWithoutSkin() {
    std::string text = forms::DescriptionResource("TFORMDRAVELIN");
    size_t at = text.find(kSkinReference);
    if (at == std::string::npos)
        throw std::runtime_error("the description names no stored skin");
    // sizeof counts the terminating zero of the literal, hence the 1 less.
    text.erase(at, sizeof kSkinReference - 1);
    return text;
}

std::string DescriptionWithSkinIndex(const std::function<void(std::string& index)>& edit) {
    std::string text = forms::DescriptionResource("TFORMDRAVELIN");
    size_t start = text.find(kDataStart);
    size_t end = text.find('}', start);
    // A search that starts from npos finds nothing, so both results can be tested together after
    // the second search.
    if (start == std::string::npos || end == std::string::npos)
        throw std::runtime_error("the description holds no stored skin");
    start += sizeof kDataStart - 1;
    std::string archive = forms::Inflate(Unhex(text.substr(start, end - start)));
    // The index is the archive's first file: "file skin.ini <length>\n".
    const std::string head = "file skin.ini ";
    size_t at = archive.find(head);
    size_t newline = archive.find('\n', at);
    if (at == std::string::npos || newline == std::string::npos)
        throw std::runtime_error("the stored skin has no index");
    // The number lies between the head and the line feed, and counts the bytes of the index that
    // follow that line feed.
    const size_t length = std::stoul(archive.substr(at + head.size(), newline - at - head.size()));
    std::string index = archive.substr(newline + 1, length);
    edit(index);
    // The head gets the new length, but the rest is cut by the old one: an index edited from 120
    // to 118 bytes is announced as 118, and the files after it are still taken from 120 bytes past
    // the line feed.
    archive = archive.substr(0, at) + head + std::to_string(index.size()) + "\n" + index +
              archive.substr(newline + 1 + length);
    // The range lies between the braces, so both stay in place; the new digits go in as one
    // unbroken run, whatever their number.
    text.replace(start, end - start, Hex(Deflated(archive)));
    return text;
}

} // namespace testsupport
