#pragma once

#include "model/DockFolder.h"
#include "model/UrlTextMemory.h"

#include <QByteArray>
#include <QByteArrayView>

#include <memory>
#include <optional>

namespace simdjson::dom {
class parser;
}

// The library file's JSON form. Decoding fails as a whole on the first error; encoding is compact,
// leaves absent optional fields out and escapes forward slashes. What encoding writes decodes to the
// same library, provided every item's URL is valid and not empty: the reader refuses such URLs, so an
// item must never be made from one.
//
// A codec keeps what makes the next decode cheaper when it meets nearly the same library again, as the
// library file's reloads do; what it reads and writes never depends on it:
// - for a small library, the JSON parser's buffers (fresh ones cost more in page faults than the parse; a
//   large library's are let go, as they hold about twice the file);
// - the URL texts of the last decode (UrlTextMemory), shared with the items, so that a pass over the same
//   URLs in the same order parses none of them again.
// Encoding writes each URL's encoded text as it stands and keeps nothing.
// One codec belongs to one owner and one thread at a time; it may be moved, not copied.
class LibraryCodec
{
public:
    LibraryCodec();
    ~LibraryCodec();
    LibraryCodec(LibraryCodec&&) noexcept;
    LibraryCodec& operator=(LibraryCodec&&) noexcept;

    // Bytes the parser may read past the end of the text. Text held in a QByteArray with at least this much
    // room past its size is parsed where it lies; other text is first copied into a padded buffer.
    static constexpr qsizetype inputPadding = 64;

    std::optional<DockFolderLibrary> decode(QByteArrayView json);
    std::optional<DockFolderLibrary> decode(const QByteArray& json);
    QByteArray encode(const DockFolderLibrary& library);

private:
    std::optional<DockFolderLibrary> decode(QByteArrayView json, bool padded);

    std::unique_ptr<simdjson::dom::parser> m_parser;
    UrlTextMemory m_readURLs;
};

// A fresh codec for each call: nothing is remembered from one call to the next (tests, fuzzing, tools).
std::optional<DockFolderLibrary> decodeLibrary(QByteArrayView json);
QByteArray encodeLibrary(const DockFolderLibrary& library);
