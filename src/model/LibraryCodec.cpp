#include "model/LibraryCodec.h"

#include "model/Base64.h"
#include "model/Log.h"
#include "model/UrlTextMemory.h"
#include "model/Uuid.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <simdjson.h>
#include <string_view>
#include <utility>

namespace {

using simdjson::dom::element;
using simdjson::dom::element_type;

// ---- Reading ----

QString textFrom(std::string_view utf8)
{
    return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
}

QByteArrayView bytesOf(std::string_view text)
{
    return QByteArrayView(text.data(), qsizetype(text.size()));
}

bool readString(element value, std::string_view& text)
{
    return value.get(text) == simdjson::SUCCESS;
}

bool readUuid(element value, QUuid& id)
{
    std::string_view text;
    if (!readString(value, text))
        return false;
    const std::optional<QUuid> parsed = parseUuidText(bytesOf(text));
    if (!parsed)
        return false;
    id = *parsed;
    return true;
}

bool readBytes(element value, QByteArray& bytes)
{
    std::string_view text;
    if (!readString(value, text))
        return false;
    std::optional<QByteArray> decoded = base64Decode(bytesOf(text));
    if (!decoded)
        return false;
    bytes = std::move(*decoded);
    return true;
}

bool isPlainUrlCharacter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~' || c == '/' || c == ':' || c == '%';
}

bool isHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Only unreserved characters, slashes, colons and percent signs: such text reads back from the form
// the writer makes without change.
bool isPlainUrlText(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), isPlainUrlCharacter);
}

// "file:///" and a plain path with well-formed percent escapes, the shape of nearly every item's URL.
// Strict parsing differs from tolerant parsing only in what it refuses (malformed escapes, characters
// outside the URL alphabet, escapes in a host), none of which such text has; the tolerant parser gives
// the same URL in two thirds of the time.
bool isPlainFileUrlText(std::string_view text)
{
    constexpr std::string_view prefix = "file:///";
    if (!text.starts_with(prefix))
        return false;
    for (std::size_t i = prefix.size(); i < text.size(); ++i) {
        const char c = text[i];
        if (!isPlainUrlCharacter(c))
            return false;
        if (c == '%' && (i + 2 >= text.size() || !isHexDigit(text[i + 1]) || !isHexDigit(text[i + 2])))
            return false;
    }
    return true;
}

int hexValue(char c)
{
    return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
}

bool isUnreserved(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
}

// Plain file URL text that is already its URL's encoded form: the parser would only give it back. Its
// writer puts escapes in upper case and writes unreserved characters as themselves, and changes nothing
// else in such text; every item a file of ours holds has this shape, so a start-up parses no URL.
bool isEncodedPlainFileUrlText(std::string_view text)
{
    if (!isPlainFileUrlText(text))
        return false;
    for (std::size_t i = text.find('%'); i != std::string_view::npos; i = text.find('%', i + 3)) {
        const char high = text[i + 1];
        const char low = text[i + 2];
        if ((high >= 'a' && high <= 'f') || (low >= 'a' && low <= 'f'))
            return false;
        if (isUnreserved(char(hexValue(high) * 16 + hexValue(low))))
            return false;
    }
    return true;
}

bool parseUrl(std::string_view text, QUrl& url)
{
    if (isPlainFileUrlText(text)) {
        url = QUrl(textFrom(text), QUrl::TolerantMode);
        return url.isValid();
    }
    url = QUrl(textFrom(text), QUrl::StrictMode);
    if (!url.isValid() || url.isEmpty())
        return false;
    if (isPlainUrlText(text))
        return true;
    // The parser lets some text through that its own writer puts differently ("#" inside a fragment
    // comes back as "%23"). Keep the URL as it reads back from the written form, so that a library
    // written and read again is the same library; text that does not settle that way is unreadable.
    const QString written = url.toString(QUrl::FullyEncoded);
    QUrl settled(written, QUrl::StrictMode);
    if (!settled.isValid() || settled.isEmpty() || settled.toString(QUrl::FullyEncoded) != written)
        return false;
    url = std::move(settled);
    return true;
}

bool readUrl(element value, ItemURL& url, UrlTextMemory& urls)
{
    std::string_view text;
    if (!readString(value, text))
        return false;
    if (const QByteArray* known = urls.find(text)) {
        url = ItemURL::fromEncoded(*known);
        return true;
    }
    if (isEncodedPlainFileUrlText(text)) {
        url = ItemURL::fromEncoded(QByteArray(text.data(), qsizetype(text.size())));
        Q_ASSERT(ItemURL(QUrl(QString::fromLatin1(url.encoded()), QUrl::TolerantMode)) == url);
        urls.add(url.encoded());
        return true;
    }
    QUrl parsed;
    if (!parseUrl(text, parsed))
        return false;
    url = ItemURL(parsed);
    // Text that its URL writes otherwise is read again next time; it is rare.
    if (url.encoded() == bytesOf(text))
        urls.add(url.encoded());
    return true;
}

bool readKind(element value, DockFolderItem::Kind& kind)
{
    std::string_view text;
    if (!readString(value, text))
        return false;
    const std::optional<DockFolderItem::Kind> named = kindFromName(text);
    if (!named)
        return false;
    kind = *named;
    return true;
}

// A JSON number with a whole value that fits 64 bits: 3, 3.0 and 3e0 all read as 3, as other readers of
// the file take them; 3.5 and "3" are of the wrong type.
bool readInteger(element value, std::int64_t& number)
{
    switch (value.type()) {
    case element_type::INT64:
        return value.get(number) == simdjson::SUCCESS;
    case element_type::DOUBLE: {
        double real = 0;
        if (value.get(real) != simdjson::SUCCESS || real != std::trunc(real))
            return false;
        // Both bounds are powers of two, exact as doubles: [-2^63, 2^63) holds exactly the doubles that fit.
        if (real < -0x1p63 || real >= 0x1p63)
            return false;
        number = std::int64_t(real);
        return true;
    }
    default:
        return false;
    }
}

// An optional key: null leaves the field absent, anything else must read as the field's type.
template <typename T, typename Reader>
bool readOptional(element value, std::optional<T>& field, Reader reader)
{
    if (value.is_null()) {
        field.reset();
        return true;
    }
    T content{};
    if (!reader(value, content))
        return false;
    field = std::move(content);
    return true;
}

bool readOptionalText(element value, std::optional<QString>& field)
{
    return readOptional(value, field, [](element v, QString& text) {
        std::string_view utf8;
        if (!readString(v, utf8))
            return false;
        text = textFrom(utf8);
        return true;
    });
}

bool readItem(element value, DockFolderItem& item, UrlTextMemory& urls)
{
    simdjson::dom::object object;
    if (value.get(object) != simdjson::SUCCESS)
        return false;
    bool hasID = false, hasName = false, hasURL = false, hasKind = false;
    for (const simdjson::dom::key_value_pair field : object) {
        const std::string_view key = field.key;
        bool ok = true;
        if (key == "id") {
            ok = hasID = readUuid(field.value, item.id);
        } else if (key == "name") {
            std::string_view text;
            ok = hasName = readString(field.value, text);
            item.name = textFrom(text);
        } else if (key == "url") {
            ok = hasURL = readUrl(field.value, item.url, urls);
        } else if (key == "bookmarkData") {
            ok = readOptional(field.value, item.bookmarkData, readBytes);
        } else if (key == "kind") {
            ok = hasKind = readKind(field.value, item.kind);
        }
        if (!ok)
            return false;
    }
    return hasID && hasName && hasURL && hasKind;
}

bool readFolder(element value, DockFolder& folder, UrlTextMemory& urls)
{
    simdjson::dom::object object;
    if (value.get(object) != simdjson::SUCCESS)
        return false;
    bool hasID = false, hasName = false, hasItems = false;
    for (const simdjson::dom::key_value_pair field : object) {
        const std::string_view key = field.key;
        bool ok = true;
        if (key == "id") {
            ok = hasID = readUuid(field.value, folder.id);
        } else if (key == "name") {
            std::string_view text;
            ok = hasName = readString(field.value, text);
            folder.name = textFrom(text);
        } else if (key == "items") {
            simdjson::dom::array items;
            ok = hasItems = field.value.get(items) == simdjson::SUCCESS;
            if (ok) {
                folder.items.clear();
                folder.items.reserve(qsizetype(items.size()));
                for (const element itemValue : items) {
                    DockFolderItem& item = folder.items.emplace_back();
                    if (!readItem(itemValue, item, urls))
                        return false;
                }
            }
        } else if (key == "accentColorHex") {
            ok = readOptionalText(field.value, folder.accentColorHex);
        } else if (key == "iconSymbol") {
            ok = readOptionalText(field.value, folder.iconSymbol);
        } else if (key == "customIconData") {
            ok = readOptional(field.value, folder.customIconData, readBytes);
        } else if (key == "gridColumns") {
            ok = readOptional(field.value, folder.gridColumns, readInteger);
        }
        if (!ok)
            return false;
    }
    return hasID && hasName && hasItems;
}

bool readLibrary(element value, DockFolderLibrary& library, UrlTextMemory& urls)
{
    simdjson::dom::object object;
    if (value.get(object) != simdjson::SUCCESS)
        return false;
    bool hasFolders = false, hasSelection = false;
    for (const simdjson::dom::key_value_pair field : object) {
        const std::string_view key = field.key;
        bool ok = true;
        if (key == "folders") {
            simdjson::dom::array folders;
            ok = hasFolders = field.value.get(folders) == simdjson::SUCCESS;
            if (ok) {
                library.folders.clear();
                library.folders.reserve(qsizetype(folders.size()));
                for (const element folderValue : folders) {
                    DockFolder& folder = library.folders.emplace_back();
                    if (!readFolder(folderValue, folder, urls))
                        return false;
                }
            }
        } else if (key == "selectedFolderID") {
            ok = hasSelection = readUuid(field.value, library.selectedFolderID);
        }
        if (!ok)
            return false;
    }
    return hasFolders && hasSelection;
}

// ---- Writing ----

// Grows geometrically and is written through a raw cursor, so that appending stays cheap.
class Output
{
public:
    explicit Output(qsizetype expectedSize) { m_data.resize(expectedSize); }

    char* reserve(qsizetype count)
    {
        if (m_size + count > m_data.size())
            m_data.resize(std::max(m_data.size() * 2, m_size + count));
        return m_data.data() + m_size;
    }
    void commit(char* end) { m_size = end - m_data.data(); }
    qsizetype size() const { return m_size; }
    void append(std::string_view text)
    {
        char* p = reserve(qsizetype(text.size()));
        std::memcpy(p, text.data(), text.size());
        commit(p + text.size());
    }
    void append(char c)
    {
        char* p = reserve(1);
        *p = c;
        commit(p + 1);
    }
    // Without the room left over, which a caller that keeps the file would hold for nothing.
    QByteArray take()
    {
        m_data.truncate(m_size);
        if (m_data.capacity() - m_size > m_size / 16)
            m_data.squeeze();
        return std::move(m_data);
    }

private:
    QByteArray m_data;
    qsizetype m_size = 0;
};

// What follows the backslash for each ASCII character the writer escapes; 0 for none, 'u' for \u00XX.
constexpr std::array<char, 128> asciiEscapes = [] {
    std::array<char, 128> table{};
    for (int c = 0; c < 0x20; ++c)
        table[c] = 'u';
    table['\b'] = 'b';
    table['\f'] = 'f';
    table['\n'] = 'n';
    table['\r'] = 'r';
    table['\t'] = 't';
    table['"'] = '"';
    table['\\'] = '\\';
    table['/'] = '/';
    return table;
}();

constexpr char hexDigits[] = "0123456789abcdef";

char* writeAsciiEscaped(char* p, char c)
{
    const char escape = asciiEscapes[std::size_t(c)];
    if (escape == 0) {
        *p++ = c;
        return p;
    }
    *p++ = '\\';
    *p++ = escape;
    if (escape == 'u') {
        *p++ = '0';
        *p++ = '0';
        *p++ = hexDigits[c >> 4];
        *p++ = hexDigits[c & 0xF];
    }
    return p;
}

// A JSON string from UTF-16. Lone surrogates cannot be written as JSON text that a reader accepts, so
// they become U+FFFD, as in any conversion to UTF-8.
void writeString(Output& out, QStringView text)
{
    char* p = out.reserve(text.size() * 6 + 2);
    *p++ = '"';
    const char16_t* units = text.utf16();
    const qsizetype count = text.size();
    for (qsizetype i = 0; i < count; ++i) {
        char32_t c = units[i];
        if (c < 0x80) {
            p = writeAsciiEscaped(p, char(c));
            continue;
        }
        if (c < 0x800) {
            *p++ = char(0xC0 | (c >> 6));
            *p++ = char(0x80 | (c & 0x3F));
            continue;
        }
        if (QChar::isSurrogate(c)) {
            if (QChar::isHighSurrogate(c) && i + 1 < count && QChar::isLowSurrogate(units[i + 1])) {
                c = QChar::surrogateToUcs4(char16_t(c), units[++i]);
                *p++ = char(0xF0 | (c >> 18));
                *p++ = char(0x80 | ((c >> 12) & 0x3F));
                *p++ = char(0x80 | ((c >> 6) & 0x3F));
                *p++ = char(0x80 | (c & 0x3F));
                continue;
            }
            c = QChar::ReplacementCharacter;
        }
        *p++ = char(0xE0 | (c >> 12));
        *p++ = char(0x80 | ((c >> 6) & 0x3F));
        *p++ = char(0x80 | (c & 0x3F));
    }
    *p++ = '"';
    out.commit(p);
}

void writeUuid(Output& out, const QUuid& id)
{
    char* p = out.reserve(38);
    *p++ = '"';
    p = writeUuidText(p, id);
    *p++ = '"';
    out.commit(p);
}

// Base64 text with its slashes escaped, written in place: the text is encoded at the end of the room
// for the escaped form and then moved forward as the escapes are inserted.
void writeBytes(Output& out, QByteArrayView bytes)
{
    const qsizetype textSize = base64Size(bytes.size());
    char* start = out.reserve(2 * textSize + 3);
    char* text = start + textSize + 2;
    const char* end = writeBase64(text, bytes);
    char* p = start;
    *p++ = '"';
    while (text < end) {
        const char* slash = static_cast<const char*>(std::memchr(text, '/', std::size_t(end - text)));
        const char* runEnd = slash ? slash : end;
        std::memmove(p, text, std::size_t(runEnd - text));
        p += runEnd - text;
        text += runEnd - text;
        if (slash) {
            *p++ = '\\';
            *p++ = '/';
            ++text;
        }
    }
    *p++ = '"';
    out.commit(p);
}

void writeInteger(Output& out, std::int64_t number)
{
    char* p = out.reserve(24);
    p = std::to_chars(p, p + 24, number).ptr;
    out.commit(p);
}

std::string_view kindJson(DockFolderItem::Kind kind)
{
    switch (kind) {
    case DockFolderItem::Kind::Application:
        return R"("application")";
    case DockFolderItem::Kind::Folder:
        return R"("folder")";
    case DockFolderItem::Kind::File:
        break;
    }
    return R"("file")";
}

// The encoded text is ASCII; only its slashes need escaping, but any other character the writer escapes
// is escaped too.
void writeUrl(Output& out, const ItemURL& url)
{
    const QByteArray& text = url.encoded();
    char* p = out.reserve(text.size() * 6 + 2);
    *p++ = '"';
    for (const char c : text) {
        if (static_cast<unsigned char>(c) < 0x80) {
            p = writeAsciiEscaped(p, c);
        } else {
            // Never made by an encoder; written as the replacement character like any unpaired byte.
            *p++ = char(0xEF);
            *p++ = char(0xBF);
            *p++ = char(0xBD);
        }
    }
    *p++ = '"';
    out.commit(p);
}

void writeItem(Output& out, const DockFolderItem& item)
{
    out.append(R"({"id":)");
    writeUuid(out, item.id);
    out.append(R"(,"name":)");
    writeString(out, item.name);
    out.append(R"(,"url":)");
    writeUrl(out, item.url);
    if (item.bookmarkData) {
        out.append(R"(,"bookmarkData":)");
        writeBytes(out, *item.bookmarkData);
    }
    out.append(R"(,"kind":)");
    out.append(kindJson(item.kind));
    out.append('}');
}

void writeFolder(Output& out, const DockFolder& folder)
{
    out.append(R"({"id":)");
    writeUuid(out, folder.id);
    out.append(R"(,"name":)");
    writeString(out, folder.name);
    out.append(R"(,"items":[)");
    for (qsizetype i = 0; i < folder.items.size(); ++i) {
        if (i > 0)
            out.append(',');
        writeItem(out, folder.items[i]);
    }
    out.append(']');
    if (folder.accentColorHex) {
        out.append(R"(,"accentColorHex":)");
        writeString(out, *folder.accentColorHex);
    }
    if (folder.iconSymbol) {
        out.append(R"(,"iconSymbol":)");
        writeString(out, *folder.iconSymbol);
    }
    if (folder.customIconData) {
        out.append(R"(,"customIconData":)");
        writeBytes(out, *folder.customIconData);
    }
    if (folder.gridColumns) {
        out.append(R"(,"gridColumns":)");
        writeInteger(out, *folder.gridColumns);
    }
    out.append('}');
}

qsizetype expectedSize(const DockFolderLibrary& library)
{
    qsizetype size = 64;
    for (const DockFolder& folder : library.folders) {
        size += 160 + folder.name.size() + folder.items.size() * 200;
        if (folder.customIconData)
            size += folder.customIconData->size() / 3 * 4 * 65 / 64 + 32;
    }
    return size;
}

// Values under unknown keys may nest deeper than the parser's default of 1,024 levels (other readers of
// the file allow it); the bound keeps the parser's depth stack small (about 9 bytes a level).
constexpr std::size_t maxNestingDepth = 16384;

// Files up to this size keep the parser's buffers from one decode to the next.
constexpr std::size_t keptParserCapacity = 1 << 20;

} // namespace

LibraryCodec::LibraryCodec()
    : m_parser(std::make_unique<simdjson::dom::parser>())
{}

LibraryCodec::~LibraryCodec() = default;
LibraryCodec::LibraryCodec(LibraryCodec&&) noexcept = default;
LibraryCodec& LibraryCodec::operator=(LibraryCodec&&) noexcept = default;

static_assert(LibraryCodec::inputPadding >= simdjson::SIMDJSON_PADDING);

std::optional<DockFolderLibrary> LibraryCodec::decode(QByteArrayView json)
{
    return decode(json, false);
}

std::optional<DockFolderLibrary> LibraryCodec::decode(const QByteArray& json)
{
    return decode(QByteArrayView(json), json.capacity() - json.size() >= inputPadding);
}

std::optional<DockFolderLibrary> LibraryCodec::decode(QByteArrayView json, bool padded)
{
    // Editors on some systems start UTF-8 text with a byte-order mark; it is not part of the document.
    constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";
    if (std::string_view(json.data(), std::size_t(json.size())).starts_with(byteOrderMark))
        json = json.sliced(qsizetype(byteOrderMark.size()));
    if (json.isEmpty())
        return std::nullopt;
    if (m_parser->max_depth() != maxNestingDepth && m_parser->allocate(0, maxNestingDepth) != simdjson::SUCCESS) {
        qCWarning(modelLog) << "the library parser could not allocate its buffers";
        return std::nullopt;
    }
    element root;
    // Without the padding the parser copies the text first (at 90 MB, tens of milliseconds of a start-up).
    if (m_parser->parse(json.data(), std::size_t(json.size()), !padded).get(root) != simdjson::SUCCESS)
        return std::nullopt;
    m_readURLs.begin();
    DockFolderLibrary library;
    if (!readLibrary(root, library, m_readURLs)) {
        m_readURLs.abandon();
        return std::nullopt;
    }
    m_readURLs.finish();
    // The parser's buffers take about twice the file; a large library is read again only when someone else
    // writes it, and its buffers would stay in memory meanwhile.
    if (m_parser->capacity() > keptParserCapacity)
        m_parser = std::make_unique<simdjson::dom::parser>();
    return library;
}

QByteArray LibraryCodec::encode(const DockFolderLibrary& library)
{
    Output out(expectedSize(library));
    out.append(R"({"folders":[)");
    for (qsizetype i = 0; i < library.folders.size(); ++i) {
        if (i > 0)
            out.append(',');
        writeFolder(out, library.folders[i]);
    }
    out.append(R"(],"selectedFolderID":)");
    writeUuid(out, library.selectedFolderID);
    out.append('}');
    return out.take();
}

std::optional<DockFolderLibrary> decodeLibrary(QByteArrayView json)
{
    return LibraryCodec().decode(json);
}

QByteArray encodeLibrary(const DockFolderLibrary& library)
{
    return LibraryCodec().encode(library);
}
