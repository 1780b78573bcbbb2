#pragma once

#include "model/DockFolder.h"
#include "model/UrlTextMemory.h"

#include <QByteArray>
#include <QByteArrayView>

#include <array>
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
// A codec keeps what makes the next call cheaper when it meets nearly the same library again, as the
// library file's reads and writes do; what it reads and writes never depends on it:
// - the JSON parser's buffers (fresh ones for a large library cost more in page faults than the parse);
// - the URL texts and QUrls of the last decode and of the last encode (UrlTextMemory), so that a pass over
//   the same URLs in the same order parses and writes none of them again;
// - the last two files it encoded, whose memory the next encode writes into once no one else holds it
//   (a caller normally keeps the last one and drops the one before).
// One codec belongs to one owner and one thread at a time; it may be moved, not copied.
class LibraryCodec
{
public:
    LibraryCodec();
    ~LibraryCodec();
    LibraryCodec(LibraryCodec&&) noexcept;
    LibraryCodec& operator=(LibraryCodec&&) noexcept;

    std::optional<DockFolderLibrary> decode(QByteArrayView json);
    QByteArray encode(const DockFolderLibrary& library);

private:
    std::unique_ptr<simdjson::dom::parser> m_parser;
    UrlTextMemory m_readURLs{UrlTextMemory::Key::Text};
    UrlTextMemory m_writtenURLs{UrlTextMemory::Key::Url};
    std::array<QByteArray, 2> m_lastWritten;
};

// A fresh codec for each call: nothing is remembered from one call to the next (tests, fuzzing, tools).
std::optional<DockFolderLibrary> decodeLibrary(QByteArrayView json);
QByteArray encodeLibrary(const DockFolderLibrary& library);
