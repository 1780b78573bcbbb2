#include "model/Base64.h"

#include <gtest/gtest.h>

namespace {

TEST(Base64, EncodesStandardPaddedText)
{
    const std::pair<const char*, const char*> vectors[] = {
        {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foobar", "Zm9vYmFy"}, {"\xff\xfe\xfd", "//79"},
    };
    for (const auto& [plain, encoded] : vectors) {
        EXPECT_EQ(base64Encode(QByteArray(plain)), QByteArray(encoded));
        EXPECT_EQ(base64Decode(QByteArray(encoded)), QByteArray(plain)) << encoded;
    }
}

// Bits left over after the last byte are ignored, as other readers of the file ignore them.
TEST(Base64, IgnoresUnusedBitsOfTheLastGroup)
{
    EXPECT_EQ(base64Decode(QByteArray("Zh==")), QByteArray("f"));
    EXPECT_EQ(base64Decode(QByteArray("Zm9=")), QByteArray("fo"));
}

TEST(Base64, RoundTripsEveryLength)
{
    QByteArray bytes;
    for (int i = 0; i < 300; ++i) {
        EXPECT_EQ(base64Encode(bytes), bytes.toBase64()) << i;
        EXPECT_EQ(base64Decode(base64Encode(bytes)), bytes) << i;
        bytes.append(char(i * 37));
    }
}

// OpenSSL alone would accept several of these (white space at the ends, "=" inside); none may pass.
TEST(Base64, RejectsAnythingButTheStrictForm)
{
    const char* rejected[] = {"Zg",       "Zg=",   "Zg===",  "Z===",    "====",     "Zg==Zg==", "Zm=v",
                              " Zm9v",    "Zm9v ", "Zm9v\n", "Zm\n9v",  "Zm9v\r\n", "    Zm9v", "Zm9v\n\n\n\n",
                              "Zm9v====", "=Zm9",  "Zm-_",   "Zm9\x80", "Zm9\t",    "Zm9v\0AAA"};
    for (const char* text : rejected) {
        const QByteArray bytes = qstrcmp(text, "Zm9v\0AAA") == 0 ? QByteArray(text, 8) : QByteArray(text);
        EXPECT_FALSE(base64Decode(bytes).has_value()) << text;
    }
}

} // namespace
