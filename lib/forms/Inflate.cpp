/*
 * Unpacks a zlib stream held in memory, in steps of 16 KB, and accepts it only if it runs to its
 * proper end.
 */
#include "lib/forms/Inflate.h"

#include <zlib.h>

#include "lib/forms/Exceptions.h"

namespace forms {

std::string Inflate(const std::string& compressed) {
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK)
        throw EDecompressionError("compression error");
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.data()));
    stream.avail_in = static_cast<uInt>(compressed.size());
    std::string out;
    char chunk[16384];
    int status;
    do {
        stream.next_out = reinterpret_cast<Bytef*>(chunk);
        stream.avail_out = sizeof chunk;
        status = inflate(&stream, Z_NO_FLUSH);
        // avail_out is what inflate left unused, so a last round that leaves 16000 of the 16384
        // bytes free appends 384.
        out.append(chunk, sizeof chunk - stream.avail_out);
    } while (status == Z_OK);
    inflateEnd(&stream);
    // Z_BUF_ERROR here means the input ended before the stream did.
    if (status != Z_STREAM_END)
        throw EDecompressionError("compression error");
    return out;
}

} // namespace forms
