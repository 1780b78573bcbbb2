/*
 * Pins down the JSON text a folder library is written as, and which documents are accepted when it
 * is read back. Some tests compare exact bytes, some read hand-made text, and some chain writing
 * and reading to show that nothing is lost or drifts. Readable and unreadable documents share one
 * table that runs as parameterised cases; a document gives a whole library or none. A LibraryCodec
 * object is also driven through repeated calls and padded buffers, as it keeps state between calls
 * and can read its input in place. Small helpers build most of the raw documents around one fixed
 * UUID.
 */
#include "model/LibraryCodec.h"

#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <random>
#include <string>

namespace {

// The same UUID is spelled out in the expected texts and raw documents below, so all of them have
// to change together.
const QUuid folderID = QUuid::fromString(QStringLiteral("0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0"));
const QUuid itemID = QUuid::fromString(QStringLiteral("C5000000-C5C5-C5C5-C5C5-C5C5C5C5C5C5"));

QByteArray allByteValues()
{
    // 256 bytes are 85 groups of three and one byte over, so their Base64 ends in "==". Repeated
    // three times they are 768 bytes, which need no padding; the library below uses both lengths.
    QByteArray bytes;
    for (int i = 0; i < 256; ++i)
        bytes.append(char(i));
    return bytes;
}

// Every character class the writer treats differently, including NUL and a pair outside the BMP.
QString awkwardText()
{
    QString text = QString::fromUtf16(u"Quote \" backslash \\ slash / nul ");
    // Appended on its own because fromUtf16 stops at the first NUL when it is given no length.
    text += QChar(0);
    text +=
        QString::fromUtf16(u" tab \t newline \n bell \x07 del \x7f \u00e9 \u4e2d\u6587 \u2028 \U0001F600 \uFFFF end");
    return text;
}

// The three folders set all optional fields, none of them, and gridColumns alone; the three items
// have filled, empty and absent bookmark data. Some ids are new on each call, so a test has to
// keep one library and compare with that, not call this twice.
DockFolderLibrary fullLibrary()
{
    DockFolderItem application{.id = itemID,
                               .name = QStringLiteral("Safari"),
                               .url = QUrl(QStringLiteral("file:///Applications/Safari.app/")),
                               .bookmarkData = allByteValues(),
                               .kind = DockFolderItem::Kind::Application};
    // Empty bookmark data is present data and must not come back as absent, which is the state of
    // the next item.
    DockFolderItem folder{.id = QUuid::createUuid(),
                          .name = awkwardText(),
                          .url = QUrl::fromLocalFile(QString::fromUtf16(u"/Users/me/Caf\u00e9 & Bar %20 #1/")),
                          .bookmarkData = QByteArray(),
                          .kind = DockFolderItem::Kind::Folder};
    DockFolderItem file{.id = QUuid::createUuid(),
                        .name = QStringLiteral(".bashrc"),
                        .url = QUrl(QStringLiteral("https://example.com/a/b?q=1&r=%2F#frag")),
                        .bookmarkData = std::nullopt,
                        .kind = DockFolderItem::Kind::File};
    // gridColumns is the smallest 64-bit value. It is written as a subtraction because
    // 9223372036854775808 does not fit a long long, and the minus sign would be applied only after
    // the literal.
    DockFolder dressed{.id = folderID,
                       .name = awkwardText(),
                       .items = {application, folder, file},
                       .accentColorHex = QStringLiteral("#FF9500"),
                       .iconSymbol = QStringLiteral("star.fill"),
                       .customIconData = allByteValues().repeated(3),
                       .gridColumns = -9223372036854775807LL - 1};
    // Takes two items over with their ids, so an id that occurs in more than one folder has to
    // pass through unchanged.
    DockFolder plain{.id = QUuid::createUuid(), .name = QString(), .items = {file, application}};
    DockFolder numbered{.id = QUuid::createUuid(), .name = QStringLiteral("Dock Folder 3"), .gridColumns = 4};
    return {.folders = {dressed, plain, numbered}, .selectedFolderID = folderID};
}

TEST(LibraryCodec, RoundTripKeepsEveryFieldAndIsStable)
{
    const DockFolderLibrary library = fullLibrary();
    const QByteArray json = encodeLibrary(library);
    const std::optional<DockFolderLibrary> decoded = decodeLibrary(json);
    ASSERT_TRUE(decoded.has_value()) << json.constData();
    EXPECT_EQ(*decoded, library);
    // Comparing bytes as well as records means that reading a library and saving it unchanged
    // leaves the same file.
    EXPECT_EQ(encodeLibrary(*decoded), json);
}

TEST(LibraryCodec, WritesCompactFixedOrderWithEscapedSlashes)
{
    // Has no bookmark data: the expected text leaves the key out and does not write null.
    const DockFolderItem item{.id = itemID,
                              .name = QStringLiteral("Safari"),
                              .url = QUrl(QStringLiteral("file:///Applications/Safari.app/")),
                              .kind = DockFolderItem::Kind::Application};
    const DockFolder folder{.id = folderID, .name = QStringLiteral("Work"), .items = {item}};
    const DockFolderLibrary library{.folders = {folder}, .selectedFolderID = folderID};

    EXPECT_EQ(encodeLibrary(library).toStdString(),
              R"({"folders":[{"id":"0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0","name":"Work","items":[)"
              R"({"id":"C5000000-C5C5-C5C5-C5C5-C5C5C5C5C5C5","name":"Safari",)"
              R"("url":"file:\/\/\/Applications\/Safari.app\/","kind":"application"}]}],)"
              R"("selectedFolderID":"0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0"})");

    DockFolder dressed = folder;
    // An empty list is still written as "items":[], which the reader needs, since it refuses a
    // folder without that key.
    dressed.items.clear();
    dressed.accentColorHex = QStringLiteral("#00FF00");
    dressed.iconSymbol = QStringLiteral("folder");
    // The bits of FF FE FD fall into the six-bit values 63, 63, 59 and 61, that is "//79". The
    // slashes of Base64 text are escaped like any other, hence "\/\/79" in the file.
    dressed.customIconData = QByteArray("\xff\xfe\xfd", 3);
    dressed.gridColumns = 3;
    EXPECT_EQ(encodeLibrary({.folders = {dressed}, .selectedFolderID = folderID}).toStdString(),
              R"({"folders":[{"id":"0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0","name":"Work","items":[],)"
              R"("accentColorHex":"#00FF00","iconSymbol":"folder","customIconData":"\/\/79","gridColumns":3}],)"
              R"("selectedFolderID":"0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0"})");
}

TEST(LibraryCodec, EscapesOnlyWhatJsonNeedsPlusTheSlash)
{
    const DockFolder folder{.id = folderID, .name = awkwardText()};
    const std::string json = encodeLibrary({.folders = {folder}, .selectedFolderID = folderID}).toStdString();
    const std::string expected = "\"name\":\"Quote \\\" backslash \\\\ slash \\/ nul \\u0000 tab \\t newline \\n "
                                 "bell \\u0007 del \x7f \xc3\xa9 \xe4\xb8\xad\xe6\x96\x87 \xe2\x80\xa8 "
                                 "\xf0\x9f\x98\x80 \xef\xbf\xbf end\"";
    EXPECT_NE(json.find(expected), std::string::npos) << json;
}

// A lone surrogate cannot be written as text a reader accepts; the file must stay readable.
TEST(LibraryCodec, LoneSurrogatesBecomeReplacementCharacters)
{
    // A high surrogate before a letter, a low one with no high one before it, and a high one at
    // the end of the text. DC00 followed by D83D is the wrong way round for a pair, so each is
    // replaced on its own and five units stay five. The array has no terminator, so its length is
    // passed.
    const char16_t units[] = {u'a', 0xD800, u'b', 0xDC00, 0xD83D};
    const DockFolder folder{.id = folderID, .name = QString::fromUtf16(units, 5)};
    const std::optional<DockFolderLibrary> decoded =
        decodeLibrary(encodeLibrary({.folders = {folder}, .selectedFolderID = folderID}));
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(decoded->folders[0].name, QString::fromUtf16(u"a\uFFFDb\uFFFD\uFFFD"));
}

// The URL goes into the JSON as it is, so it must hold no quote or backslash that is not already
// escaped for JSON.
std::string libraryWithUrl(const std::string& url)
{
    return R"({"folders":[{"id":"0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0","name":"","items":[)"
           R"({"id":"0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0","name":"","kind":"file","url":")" +
           url + R"("}]}],"selectedFolderID":"0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0"})";
}

// Whatever URL text the reader accepts, the library it gives must come back unchanged from the writer.
TEST(LibraryCodec, AcceptedUrlsSurviveWritingAndReading)
{
    // Covers escapes that are not needed (%41 for A), raw and escaped non-ASCII, an upper-case
    // scheme and host, a port left empty, extra delimiters, and references without a scheme. No
    // particular spelling is demanded of the writer, only that its spelling is stable.
    const char* texts[] = {"file:///Applications/Foo%20(Beta).app/",
                           "file:///a'b!$&()*+,;=",
                           "file:///%41%7e",
                           "file:///a%2e%2E/b",
                           "http://a/%c3%a9",
                           "http://a/\u00e9",
                           "http://b\u00fccher.de/",
                           "HTTP://EXAMPLE.com:/",
                           "http://[::1]:80/x?q=[x]#[x]",
                           "http://us%40er:pa%3Ass@a/",
                           "http://0x7f.1/",
                           "https://example.com/a?b=##d",
                           "file:///a?b?c#d?e",
                           "mailto:a@b",
                           "urn:a:b:c",
                           "a/b",
                           "?x",
                           "#y"};
    for (const char* text : texts) {
        const std::string json = libraryWithUrl(text);
        const std::optional<DockFolderLibrary> decoded = decodeLibrary(QByteArrayView(json.data(), json.size()));
        ASSERT_TRUE(decoded.has_value()) << text;
        const QByteArray written = encodeLibrary(*decoded);
        // The first reading may settle a URL into another spelling; from then on neither the
        // library nor its bytes may change.
        EXPECT_EQ(decodeLibrary(written), decoded) << text;
        EXPECT_EQ(encodeLibrary(*decodeLibrary(written)), written) << text;
    }
}

// A codec remembers URLs and its output between calls; what it remembers must never show through.
TEST(LibraryCodec, RepeatedCallsSeeEveryChange)
{
    // One codec serves every call down to the fresh one, so that whatever it has stored is still
    // there when the next call comes.
    LibraryCodec codec;
    const DockFolderLibrary original = fullLibrary();
    DockFolderLibrary library = original;
    const QByteArray first = codec.encode(library);
    // Copies the bytes. A plain QByteArray copy would share the buffer with first, and an
    // overwrite would then change both and go unnoticed.
    const QByteArray firstCopy(first.constData(), first.size());

    // Guards against a URL changed after it was written being written with its old text.
    QUrl changed = library.folders[0].items[0].url;
    changed.setPath(QStringLiteral("/Applications/Mail.app/"));
    library.folders[0].items[0].url = changed;
    const QByteArray second = codec.encode(library);
    const QByteArray secondCopy(second.constData(), second.size());
    // Going back to the earlier library must give the earlier text, although the codec has just
    // written another URL in the same place.
    EXPECT_EQ(codec.encode(original), firstCopy);
    EXPECT_EQ(first, firstCopy) << "a file still held was overwritten";
    EXPECT_EQ(second, secondCopy) << "a file still held was overwritten";
    // The slash after the bundle name is searched for in its escaped form, as the file holds it.
    EXPECT_NE(second.indexOf(R"(Mail.app\/)"), -1);
    EXPECT_EQ(codec.decode(second), library);

    // The same text read again, after other text and after a failed read, reads as it did.
    EXPECT_EQ(codec.decode(first), original);
    // Starts with a URL the codec has already read and goes on by one character, so it is new text
    // that shares its beginning with a known one.
    const std::string other = libraryWithUrl("file:///Applications/Safari.app/x");
    EXPECT_TRUE(codec.decode(QByteArrayView(other.data(), qsizetype(other.size()))).has_value());
    // Without its last brace the document is unreadable. The next read of the whole text must not
    // suffer from the failed one.
    EXPECT_FALSE(codec.decode(first.first(first.size() - 1)).has_value());
    EXPECT_EQ(codec.decode(first), original);
    EXPECT_EQ(codec.encode(original), first);

    // Another codec, and the free functions, start from nothing and agree.
    LibraryCodec fresh;
    // Reads text written by the other codec, so the file may not depend on anything that codec
    // remembered.
    EXPECT_EQ(fresh.decode(second), library);
    EXPECT_EQ(decodeLibrary(second), library);
    EXPECT_EQ(encodeLibrary(original), first);
}

// Text with room past its end is parsed where it lies: it reads as a copy of it does, and whatever the room
// holds never counts, so a cut document stays unreadable even when the room holds its missing end.
TEST(LibraryCodec, PaddedTextReadsAsItsCopyAndNothingPastItsEnd)
{
    const DockFolderLibrary library = fullLibrary();
    const QByteArray json = encodeLibrary(library);
    // Gives back the text in an array whose capacity exceeds its size by at least the padding the
    // codec asks for.
    const auto padded = [](const QByteArray& text, const QByteArray& room) {
        QByteArray bytes;
        bytes.reserve(text.size() + LibraryCodec::inputPadding + 1);
        bytes = text + room;
        // Reserved after the assignment because that may bring in another buffer with a capacity
        // of its own. Truncating shortens the array without giving the capacity back.
        bytes.reserve(text.size() + LibraryCodec::inputPadding + 1);
        bytes.truncate(text.size());
        return bytes;
    };
    struct Case
    {
        const char* name;
        QByteArray text;
        QByteArray room;
        bool readable;
    };
    // Drops the closing quote of selectedFolderID and the brace after it, so the text ends inside
    // a string.
    const QByteArray cut = json.first(json.size() - 2);
    // The last case cuts at "Safari" plus three characters, so its text ends in the middle of an
    // item's name, at "Saf".
    const QList<Case> cases{
        {"whole", json, QByteArray(), true},
        {"whole, room of garbage", json, QByteArray(LibraryCodec::inputPadding, '"'), true},
        {"with a byte-order mark", "\xEF\xBB\xBF" + json, QByteArray(), true},
        {"cut, its end in the room", cut, json.last(2), false},
        {"cut, an open string's end in the room", json.first(json.indexOf("Safari") + 3), "ari\"}]}]}", false},
    };
    LibraryCodec codec;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray bytes = padded(c.text, c.room);
        // Without enough room the codec would have no reason to parse in place, and the case would
        // show nothing.
        ASSERT_GE(bytes.capacity() - bytes.size(), LibraryCodec::inputPadding);
        ASSERT_EQ(bytes, c.text);
        const std::optional<DockFolderLibrary> inPlace = codec.decode(bytes);
        EXPECT_EQ(inPlace.has_value(), c.readable);
        // A view knows its length but not the capacity behind it, so this call cannot count on the
        // room. Both ways must agree, on failure as well as on success.
        EXPECT_EQ(inPlace, codec.decode(QByteArrayView(bytes)));
        if (c.readable) {
            EXPECT_EQ(inPlace, library);
        }
    }
}

// Common file URLs take a quicker parser; it must agree with the strict one on every such text,
// malformed escapes included.
TEST(LibraryCodec, FileUrlsReadExactlyAsTheStrictParserReadsThem)
{
    // Pieces also combine: "%2" followed by "0" becomes a valid escape, while "%2" at the end
    // stays broken. Escaped delimiters, dots, NUL and bytes that are not UTF-8 are in the mix, as
    // these are where a quick parser could differ from a strict one.
    const char* pieces[] = {"a",   "Z",   "0",   "-",   ".",      "_",   "~",   "/",      ":",        "%20",
                            "%2F", "%2f", "%25", "%00", "%C3%A9", "%FF", "%2e", "%3A",    "%41",      "%7E",
                            "%3F", "%23", "%5B", "%",   "%G1",    "%2",  "..",  "%c3%a9", "%E2%82%AC"};
    // A fixed seed gives the same 3000 texts on every run, so a failure can be repeated.
    std::mt19937 random(7);
    for (int n = 0; n < 3000; ++n) {
        std::string text = "file:///";
        const int count = int(random() % 12);
        for (int i = 0; i < count; ++i)
            text += pieces[random() % std::size(pieces)];
        const QUrl strict(QString::fromStdString(text), QUrl::StrictMode);
        const std::string json = libraryWithUrl(text);
        const std::optional<DockFolderLibrary> decoded = decodeLibrary(QByteArrayView(json.data(), json.size()));
        // Refusal has to agree too, not just the URLs of accepted texts. ASSERT ends the test at
        // the first text that differs.
        ASSERT_EQ(decoded.has_value(), strict.isValid()) << text;
        if (decoded) {
            ASSERT_EQ(decoded->folders[0].items[0].url, strict) << text;
        }
    }
}

// Documents are assembled around one folder and one item, so each case shows only what it changes.
const std::string uuid = "0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0";
// Holds the keys without the braces, so that a case can put more of them before or after. Strings
// at this level are built in the order they stand in, so uuid has to stay above this one, and both
// above the table that uses them.
const std::string validItem =
    R"("id":")" + uuid + R"(","name":"Safari","url":"file:///Applications/Safari.app/","kind":"application")";
const std::string validFolder = R"("id":")" + uuid + R"(","name":"Work")";

std::string libraryWith(const std::string& folderBody)
{
    return R"({"folders":[{)" + folderBody + R"(}],"selectedFolderID":")" + uuid + R"("})";
}
// The extra text follows the items array directly and has to bring its own leading comma.
std::string folderWith(const std::string& extra)
{
    return libraryWith(validFolder + R"(,"items":[{)" + validItem + "}]" + extra);
}
// The body replaces the whole item. Cases that append a second "kind" to validItem expect a
// refusal, so a bad repeated key is not excused by the good one before it.
std::string itemWith(const std::string& itemBody)
{
    return libraryWith(validFolder + R"(,"items":[{)" + itemBody + "}]");
}
// The key must be one that validItem has. It is searched for with its quotes, so the same word
// inside a value does not match.
std::string itemWithout(const std::string& key)
{
    std::string body = validItem;
    const std::size_t start = body.find("\"" + key + "\"");
    // The next key is found by its comma and quote, so no value may contain that pair. The first
    // key is erased together with the comma after it, a later one with the comma before it; "kind"
    // has nothing after it, so its end is the end of the text.
    std::size_t end = body.find(",\"", start + 1);
    if (start == 0)
        body.erase(0, end + 1);
    else
        body.erase(start - 1, (end == std::string::npos ? body.size() : end) - start + 1);
    return itemWith(body);
}

// Arrays nested to the given depth, alternating with objects so that both kinds count.
std::string nested(int depth)
{
    // A depth of 3 gives [{"a":[0]}]. The object around it adds a level: nested(16382) under a
    // top-level key makes 16383 levels and is read, nested(16383) makes 16384 and is refused.
    std::string open, close;
    for (int i = 0; i < depth; ++i) {
        open += i % 2 ? R"({"a":)" : "[";
        // Closers go in at the front, so the innermost level is closed first.
        close.insert(0, i % 2 ? "}" : "]");
    }
    return open + "0" + close;
}
// Documents must nest less deeply than this, counting their own object.
constexpr int depthBound = 16384;

using Check = std::function<void(const DockFolderLibrary&)>;

// One document with its expected outcome; the table below lists the readable ones first.
struct DecodeCase
{
    // Also becomes the name of the test, with an underscore for every character that is not a
    // letter or digit, so titles must still differ after that.
    const char* title;
    std::string json;
    bool readable;
    // Left empty where being read or refused is all that matters.
    Check check = {};
};

// GoogleTest finds this by the type of its argument and prints the title with a failing case.
// Without it the message would show the raw bytes of the struct.
void PrintTo(const DecodeCase& c, std::ostream* os)
{
    *os << c.title;
}

class LibraryDecoding : public testing::TestWithParam<DecodeCase>
{};

TEST_P(LibraryDecoding, ReadsOrRejectsTheWholeDocument)
{
    const DecodeCase& c = GetParam();
    const std::optional<DockFolderLibrary> decoded = decodeLibrary(QByteArrayView(c.json.data(), c.json.size()));
    // Stops the case on a wrong outcome, with the document in the message.
    ASSERT_EQ(decoded.has_value(), c.readable) << c.json;
    // Refused documents have no library to look at, and calling an empty std::function would
    // throw.
    if (decoded && c.check)
        c.check(*decoded);
}

// For documents with a single folder. The reference points into the library and is valid only as
// long as that is.
const DockFolder& onlyFolder(const DockFolderLibrary& library)
{
    EXPECT_EQ(library.folders.size(), 1);
    return library.folders.front();
}

// A condition on a value often has a partner on the other side: null is fine for an optional field
// but not for a name, an empty Base64 string is empty data but an empty URL is refused, and
// unknown keys are skipped although their values must still be valid JSON.
const DecodeCase decodeCases[] = {
    {"baseline", folderWith(""), true,
     [](const DockFolderLibrary& l) {
         const DockFolder& f = onlyFolder(l);
         EXPECT_EQ(f.name, u"Work");
         EXPECT_EQ(f.items[0].url, QUrl(QStringLiteral("file:///Applications/Safari.app/")));
         EXPECT_EQ(f.items[0].kind, DockFolderItem::Kind::Application);
         // Keys that are left out give absent fields, not empty or zero ones.
         EXPECT_FALSE(f.items[0].bookmarkData || f.accentColorHex || f.iconSymbol || f.customIconData || f.gridColumns);
     }},
    {"empty folder list", R"({"folders":[],"selectedFolderID":")" + uuid + R"("})", true,
     [](const DockFolderLibrary& l) { EXPECT_TRUE(l.folders.isEmpty()); }},
    {"lower-case UUIDs", R"({"selectedFolderID":"0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0","folders":[]})", true,
     [](const DockFolderLibrary& l) { EXPECT_EQ(l.selectedFolderID, folderID); }},
    {"escaped slashes and unicode escapes",
     itemWith(R"("kind":"file","url":"file:\/\/\/tmp\/x","name":"\u00e9\ud83d\ude00","id":")" + uuid + "\""), true,
     [](const DockFolderLibrary& l) {
         EXPECT_EQ(onlyFolder(l).items[0].url, QUrl(QStringLiteral("file:///tmp/x")));
         EXPECT_EQ(onlyFolder(l).items[0].name, QString::fromUtf16(u"\u00e9\U0001F600"));
     }},
    {"unknown keys at every level",
     R"({"version":2,"folders":[{"extra":{"a":[1,null]},)" + validFolder + R"(,"items":[{"more":true,)" + validItem +
         R"(}]}],"selectedFolderID":")" + uuid + R"(","x":null})",
     true},
    {"null optionals are absent",
     folderWith(R"(,"accentColorHex":null,"iconSymbol":null,"customIconData":null,"gridColumns":null)"), true,
     [](const DockFolderLibrary& l) {
         const DockFolder& f = onlyFolder(l);
         EXPECT_FALSE(f.accentColorHex || f.iconSymbol || f.customIconData || f.gridColumns);
     }},
    {"null bookmark is absent", itemWith(validItem + R"(,"bookmarkData":null)"), true,
     [](const DockFolderLibrary& l) { EXPECT_FALSE(onlyFolder(l).items[0].bookmarkData); }},
    {"optionals present",
     folderWith(R"(,"accentColorHex":"#112233","iconSymbol":"star","customIconData":"QUI=","gridColumns":-2)"), true,
     [](const DockFolderLibrary& l) {
         // "QUI=" carries the 16 bits of "AB" and one padding sign. The count of -2 shows that the
         // reader passes on a negative number of columns as it stands.
         const DockFolder& f = onlyFolder(l);
         EXPECT_EQ(f.accentColorHex, u"#112233");
         EXPECT_EQ(f.iconSymbol, u"star");
         EXPECT_EQ(f.customIconData, QByteArray("AB"));
         EXPECT_EQ(f.gridColumns, -2);
     }},
    // Guards against a library that changes when written and read again.
    {"URL kept in the form it reads back from",
     itemWith(R"("id":")" + uuid + R"(","name":"x","url":"https://example.com/a?b=##d","kind":"file")"), true,
     [](const DockFolderLibrary& l) {
         // The first "#" opens the fragment and the second belongs to it, so it is written as %23.
         // Reading that text again gives the same URL, which the next check relies on.
         EXPECT_EQ(onlyFolder(l).items[0].url.toString(QUrl::FullyEncoded), u"https://example.com/a?b=#%23d");
         EXPECT_EQ(decodeLibrary(encodeLibrary(l)), l);
     }},
    {"byte-order mark before the document", "\xEF\xBB\xBF" + folderWith(""), true,
     [](const DockFolderLibrary& l) { EXPECT_EQ(onlyFolder(l).name, u"Work"); }},
    {"deep nesting under an unknown key", folderWith(R"(,"x":)" + nested(3000)), true},
    {"nesting just below the bound",
     R"({"x":)" + nested(depthBound - 2) + R"(,"folders":[],"selectedFolderID":")" + uuid + "\"}", true},
    {"empty Base64 is empty bytes", itemWith(validItem + R"(,"bookmarkData":"")"), true,
     [](const DockFolderLibrary& l) { EXPECT_EQ(onlyFolder(l).items[0].bookmarkData, QByteArray()); }},

    {"nesting at the bound",
     R"({"x":)" + nested(depthBound - 1) + R"(,"folders":[],"selectedFolderID":")" + uuid + "\"}", false},
    {"byte-order mark alone", "\xEF\xBB\xBF", false},
    {"two byte-order marks", "\xEF\xBB\xBF\xEF\xBB\xBF" + folderWith(""), false},
    {"byte-order mark after white space", " \xEF\xBB\xBF" + folderWith(""), false},
    {"UTF-16 byte-order mark", "\xFF\xFE" + folderWith(""), false},
    {"top level array", "[]", false},
    {"top level string", R"("folders")", false},
    {"top level null", "null", false},
    {"empty input", "", false},
    {"not JSON", "{folders:[]}", false},
    {"trailing comma", R"({"folders":[],"selectedFolderID":")" + uuid + R"(",})", false},
    {"trailing content", folderWith("") + " {}", false},
    {"invalid UTF-8", itemWith(validItem + ",\"x\":\"\xff\""), false},
    {"lone surrogate escape", itemWith(validItem + R"(,"x":"\ud800")"), false},
    {"broken value under an unknown key", folderWith(R"(,"x":[tru])"), false},
    {"missing selectedFolderID", R"({"folders":[{)" + validFolder + R"(,"items":[]}]})", false},
    {"null selectedFolderID", R"({"folders":[],"selectedFolderID":null})", false},
    {"missing folders", R"({"selectedFolderID":")" + uuid + R"("})", false},
    {"folders not an array", R"({"folders":{},"selectedFolderID":")" + uuid + R"("})", false},
    {"folder not an object", R"({"folders":[[]],"selectedFolderID":")" + uuid + R"("})", false},
    {"folder without id", libraryWith(R"("name":"Work","items":[])"), false},
    {"folder without name", libraryWith(R"("id":")" + uuid + R"(","items":[])"), false},
    {"folder without items", libraryWith(validFolder), false},
    {"null name", libraryWith(R"("id":")" + uuid + R"(","name":null,"items":[])"), false},
    {"name a number", libraryWith(R"("id":")" + uuid + R"(","name":1,"items":[])"), false},
    {"item not an object", libraryWith(validFolder + R"(,"items":["x"])"), false},
    {"item without id", itemWithout("id"), false},
    {"item without name", itemWithout("name"), false},
    {"item without url", itemWithout("url"), false},
    {"item without kind", itemWithout("kind"), false},
    {"kind capitalised", itemWith(validItem + R"(,"kind":"Application")"), false},
    {"kind unknown", itemWith(validItem + R"(,"kind":"alias")"), false},
    {"kind a number", itemWith(validItem + R"(,"kind":0)"), false},
    {"UUID with braces", R"({"folders":[],"selectedFolderID":"{)" + uuid + R"(}"})", false},
    {"UUID without hyphens", R"({"folders":[],"selectedFolderID":"0F1E2D3C4B5A69788796A5B4C3D2E1F0"})", false},
    {"UUID hyphen misplaced", R"({"folders":[],"selectedFolderID":"0F1E2D3C4-B5A-6978-8796-A5B4C3D2E1F0"})", false},
    {"UUID not hex", R"({"folders":[],"selectedFolderID":"0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1FG"})", false},
    {"UUID a number", R"({"folders":[],"selectedFolderID":1})", false},
    {"gridColumns fractional", folderWith(R"(,"gridColumns":3.5)"), false},
    {"gridColumns nearly whole", folderWith(R"(,"gridColumns":3.000001)"), false},
    {"gridColumns whole but beyond 64 bits", folderWith(R"(,"gridColumns":9.3e18)"), false},
    {"gridColumns whole at 2^63", folderWith(R"(,"gridColumns":9223372036854775808.0)"), false},
    {"gridColumns a string", folderWith(R"(,"gridColumns":"3")"), false},
    {"gridColumns a boolean", folderWith(R"(,"gridColumns":true)"), false},
    {"gridColumns beyond 64 bits", folderWith(R"(,"gridColumns":9223372036854775808)"), false},
    {"accentColorHex a number", folderWith(R"(,"accentColorHex":16777215)"), false},
    {"iconSymbol an array", folderWith(R"(,"iconSymbol":["star"])"), false},
    {"Base64 a number", folderWith(R"(,"customIconData":0)"), false},
    {"Base64 unpadded", folderWith(R"(,"customIconData":"QUI")"), false},
    {"Base64 over-padded", folderWith(R"(,"customIconData":"QQ===")"), false},
    {"Base64 padding inside", folderWith(R"(,"customIconData":"QQ==QUJD")"), false},
    {"Base64 line break", itemWith(validItem + R"(,"bookmarkData":"QUJD\nQUJD")"), false},
    {"Base64 trailing line break", itemWith(validItem + R"(,"bookmarkData":"QUJD\n\n\n\n")"), false},
    {"Base64 leading spaces", itemWith(validItem + R"(,"bookmarkData":"    QUJD")"), false},
    {"Base64 URL-safe alphabet", itemWith(validItem + R"(,"bookmarkData":"-_-_")"), false},
    {"URL empty", itemWith(R"("id":")" + uuid + R"(","name":"x","url":"","kind":"file")"), false},
    {"URL with a space", itemWith(R"("id":")" + uuid + R"(","name":"x","url":"file:///a b","kind":"file")"), false},
    {"URL bad host", itemWith(R"("id":")" + uuid + R"(","name":"x","url":"http://[::1/","kind":"file")"), false},
    {"URL a number", itemWith(R"("id":")" + uuid + R"(","name":"x","url":7,"kind":"file")"), false},
};

// Other readers of the file take a whole-valued number in any notation as that integer; it is written
// back as a plain integer.
TEST(LibraryCodec, WholeNumbersReadAsIntegers)
{
    // Fractions and exponents are fine as long as the value is whole: 30e-1 and 0.3e1 are both 3.
    // The lower limit, -2^63, fits 64 bits and is read, while the table above has +2^63 refused
    // because the range ends one below it.
    const std::pair<const char*, std::int64_t> cases[] = {
        {"3.0", 3},
        {"3e0", 3},
        {"3E+0", 3},
        {"30e-1", 3},
        {"0.3e1", 3},
        {"-2.0", -2},
        {"-0.0", 0},
        {"1e18", 1000000000000000000},
        {"-9223372036854775808.0", std::numeric_limits<std::int64_t>::min()},
    };
    for (const auto& [text, value] : cases) {
        const std::string json = folderWith(std::string(R"(,"gridColumns":)") + text);
        const std::optional<DockFolderLibrary> decoded = decodeLibrary(QByteArrayView(json.data(), json.size()));
        ASSERT_TRUE(decoded.has_value()) << text;
        EXPECT_EQ(onlyFolder(*decoded).gridColumns, value) << text;
        // gridColumns is the last key of a folder, so including the closing brace in the search
        // proves that nothing, such as ".0" or an exponent, follows the digits.
        EXPECT_NE(encodeLibrary(*decoded).indexOf(R"("gridColumns":)" + QByteArray::number(value) + '}'), -1) << text;
    }
}

// GoogleTest takes only letters, digits and underscores in these names and needs each to be
// unique. "UUID a number" becomes "UUID_a_number"; titles that differ in punctuation alone would
// collide.
INSTANTIATE_TEST_SUITE_P(Cases, LibraryDecoding, testing::ValuesIn(decodeCases),
                         [](const testing::TestParamInfo<DecodeCase>& info) {
                             // Each character is cast to unsigned char first, because isalnum is
                             // undefined for negative values, which a plain char can have.
                             std::string name;
                             for (const char c : std::string(info.param.title))
                                 name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return name;
                         });

} // namespace
