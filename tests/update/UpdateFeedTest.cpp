/*
 * Hands JSON texts to decodeUpdateFeed and compares the result with an optional UpdateInfo, where
 * nullopt means that the feed must be refused. The inputs stand in one table and a parameterised
 * test runs once per row, so a new case takes a new row and no new code. Accepted feeds come
 * first; the rows after them spoil a feed by a missing member, a wrong type, a number out of
 * range, an unwanted URL or broken JSON.
 */
#include "update/UpdateFeed.h"

#include <gtest/gtest.h>
#include <optional>

namespace {

struct FeedCase
{
    // Becomes part of the test's name, so GoogleTest needs it unique in the table and made of
    // letters and digits.
    const char* name;
    const char* json;
    // An empty optional equals only another empty one, so a feed decoded to default values cannot
    // pass for a refused one.
    std::optional<UpdateInfo> expected;
};

UpdateInfo offer(std::int64_t build, const char* version, const char* url)
{
    return {.build = build, .version = QString::fromUtf8(version), .downloadURL = QUrl(QString::fromUtf8(url))};
}

// GoogleTest finds this through the argument's namespace, so it has to stay in the namespace of
// FeedCase.
void PrintTo(const FeedCase& c, std::ostream* os)
{
    *os << c.name;
}

// 9223372036854775807 is the largest std::int64_t; one more has to be refused, not wrapped or
// rounded. 4.2e1 equals 42 and is refused all the same. JavascriptURL needs the raw string
// delimiter j because its text contains a parenthesis followed by a quote, which would end a plain
// raw string early.
const FeedCase feedCases[] = {
    {"Complete", R"({"build": 42, "version": "2.1", "url": "https://example.test/get"})",
     offer(42, "2.1", "https://example.test/get")},
    {"PlainHttp", R"({"build": 42, "version": "2.1", "url": "http://example.test/get"})",
     offer(42, "2.1", "http://example.test/get")},
    {"UpperCaseScheme", R"({"build": 42, "version": "2.1", "url": "HTTPS://example.test/get"})",
     offer(42, "2.1", "https://example.test/get")},
    {"OtherMembersIgnored",
     R"({"notes": ["x"], "build": 7, "extra": {"a": 1}, "version": "ü", "url": "https://example.test/"})",
     offer(7, "ü", "https://example.test/")},
    {"NegativeBuild", R"({"build": -3, "version": "", "url": "https://example.test/"})",
     offer(-3, "", "https://example.test/")},
    {"LargestBuild", R"({"build": 9223372036854775807, "version": "v", "url": "https://example.test/"})",
     offer(9223372036854775807, "v", "https://example.test/")},
    {"MissingURL", R"({"build": 42, "version": "2.1"})", std::nullopt},
    {"MissingBuild", R"({"version": "2.1", "url": "https://example.test/"})", std::nullopt},
    {"MissingVersion", R"({"build": 42, "url": "https://example.test/"})", std::nullopt},
    {"FractionalBuild", R"({"build": 3.5, "version": "2.1", "url": "https://example.test/"})", std::nullopt},
    {"ExponentBuild", R"({"build": 4.2e1, "version": "2.1", "url": "https://example.test/"})", std::nullopt},
    {"TextBuild", R"({"build": "42", "version": "2.1", "url": "https://example.test/"})", std::nullopt},
    {"BuildJustPastRange", R"({"build": 9223372036854775808, "version": "2.1", "url": "https://example.test/"})",
     std::nullopt},
    {"BuildFarPastRange",
     R"({"build": 123456789012345678901234567890, "version": "2.1", "url": "https://example.test/"})", std::nullopt},
    {"NullBuild", R"({"build": null, "version": "2.1", "url": "https://example.test/"})", std::nullopt},
    {"NumericVersion", R"({"build": 42, "version": 2.1, "url": "https://example.test/"})", std::nullopt},
    {"URLNotText", R"({"build": 42, "version": "2.1", "url": 5})", std::nullopt},
    {"EmptyURL", R"({"build": 42, "version": "2.1", "url": ""})", std::nullopt},
    {"RelativeURL", R"({"build": 42, "version": "2.1", "url": "/downloads/latest"})", std::nullopt},
    {"UnparsableURL", R"({"build": 42, "version": "2.1", "url": "https://exa mple.test/"})", std::nullopt},
    // Regression: the URL goes to the system's URL handler, which would open files and other applications.
    {"FileURL", R"({"build": 42, "version": "2.1", "url": "file:///usr/bin/xterm"})", std::nullopt},
    {"CustomSchemeURL", R"({"build": 42, "version": "2.1", "url": "orvane://reset"})", std::nullopt},
    // Regression: a URL without a host passes the scheme test but leads nowhere the feed may name.
    {"HTTPSWithoutHost", R"({"build": 42, "version": "2.1", "url": "https:evil"})", std::nullopt},
    {"HTTPWithoutHost", R"({"build": 42, "version": "2.1", "url": "http:///downloads"})", std::nullopt},
    {"JavascriptURL", R"j({"build": 42, "version": "2.1", "url": "javascript:alert(1)"})j", std::nullopt},
    {"Array", R"([{"build": 42, "version": "2.1", "url": "https://example.test/"}])", std::nullopt},
    {"TrailingGarbage", R"({"build": 42, "version": "2.1", "url": "https://example.test/"} x)", std::nullopt},
    {"NotJSON", "<html>Not Found</html>", std::nullopt},
    {"Empty", "", std::nullopt},
};

class UpdateFeedDecoding : public testing::TestWithParam<FeedCase>
{};

TEST_P(UpdateFeedDecoding, DecodesExactlyTheValidFeeds)
{
    const FeedCase& c = GetParam();
    // The view measures the text up to its terminating zero, so the row Empty passes zero bytes.
    EXPECT_EQ(decodeUpdateFeed(QByteArrayView(c.json)), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Feeds, UpdateFeedDecoding, testing::ValuesIn(feedCases),
                         [](const testing::TestParamInfo<FeedCase>& info) { return std::string(info.param.name); });

} // namespace
