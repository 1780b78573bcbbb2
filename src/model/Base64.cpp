#include "model/Base64.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <openssl/evp.h>

// Encoding through OpenSSL; decoding through our own tables, four characters at a time, which with the
// strict checks folded in takes 60 % of the time of OpenSSL's block decoding plus those checks.

namespace {

// OpenSSL takes int lengths; whole groups per call keep each chunk independent.
constexpr qsizetype encodeChunkBytes = qsizetype(3) << 24;

constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The value of a character at each place of a group, already shifted into place; outside the alphabet
// a bit above the 24 of a group is set, so one test after combining four catches any of them.
constexpr std::uint32_t invalid = 1u << 24;
using DecodeTable = std::array<std::uint32_t, 256>;
constexpr DecodeTable decodeTable(int shift)
{
    DecodeTable table{};
    table.fill(invalid);
    for (std::uint32_t value = 0; value < 64; ++value)
        table[std::uint8_t(alphabet[value])] = value << shift;
    return table;
}
constexpr DecodeTable place0 = decodeTable(18), place1 = decodeTable(12), place2 = decodeTable(6),
                      place3 = decodeTable(0);

std::uint32_t group(const unsigned char* in)
{
    return place0[in[0]] | place1[in[1]] | place2[in[2]] | place3[in[3]];
}

} // namespace

QByteArray base64Encode(QByteArrayView bytes)
{
    QByteArray out(base64Size(bytes.size()) + 1, Qt::Uninitialized);
    out.truncate(writeBase64(out.data(), bytes) - out.data());
    return out;
}

char* writeBase64(char* out, QByteArrayView bytes)
{
    // EVP_EncodeBlock writes a terminating NUL after the text, which the next chunk overwrites.
    auto* target = reinterpret_cast<unsigned char*>(out);
    const auto* source = reinterpret_cast<const unsigned char*>(bytes.data());
    for (qsizetype done = 0; done < bytes.size(); done += encodeChunkBytes) {
        const qsizetype length = std::min(encodeChunkBytes, bytes.size() - done);
        target += EVP_EncodeBlock(target, source + done, int(length));
    }
    return reinterpret_cast<char*>(target);
}

std::optional<QByteArray> base64Decode(QByteArrayView text)
{
    const qsizetype size = text.size();
    if (size % 4 != 0)
        return std::nullopt;
    if (size == 0)
        return QByteArray();
    const auto* in = reinterpret_cast<const unsigned char*>(text.data());
    const qsizetype padding = in[size - 1] != '=' ? 0 : in[size - 2] != '=' ? 1 : 2;
    const qsizetype wholeGroups = padding == 0 ? size : size - 4;

    QByteArray out(size / 4 * 3 - padding, Qt::Uninitialized);
    auto* target = reinterpret_cast<unsigned char*>(out.data());
    for (qsizetype i = 0; i < wholeGroups; i += 4) {
        const std::uint32_t bits = group(in + i);
        if (bits & invalid)
            return std::nullopt;
        target[0] = std::uint8_t(bits >> 16);
        target[1] = std::uint8_t(bits >> 8);
        target[2] = std::uint8_t(bits);
        target += 3;
    }
    if (padding > 0) {
        // The last group with "=" in place of the missing characters; bits beyond the last byte are
        // ignored, as other readers of the file ignore them.
        const unsigned char last[4] = {in[size - 4], in[size - 3],
                                       padding == 1 ? in[size - 2] : static_cast<unsigned char>('A'), 'A'};
        const std::uint32_t bits = group(last);
        if (bits & invalid)
            return std::nullopt;
        target[0] = std::uint8_t(bits >> 16);
        if (padding == 1)
            target[1] = std::uint8_t(bits >> 8);
    }
    return out;
}
