#pragma once

#include <QUrl>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Pairs of URL text and QUrl that the library codec keeps from one call to the next. Every save is
// followed by a reload of the file just written, and the next save writes nearly the same library again,
// so most URLs repeat; parsing a URL or writing one out costs more than the rest of its item together.
//
// Looked up by text (the reader: the text read and the URL it reads as) or by the URL itself (the writer:
// the URL and the text written for it). Looking up by URL compares the shared data's address: each entry
// holds a copy of its URL, so that data cannot be freed and reused, and a change to any other copy
// detaches it first. Both are exact, never approximate: an entry holds what reading or writing gave.
class UrlTextMemory
{
public:
    enum class Key { Text, Url };

    explicit UrlTextMemory(Key key)
        : m_key(key)
    {}

    // Empties the memory, keeping its storage for about the given number of entries.
    void clear(std::size_t expectedCount);
    // Adds a pair without looking for its key first: with a key already present, finding gives the first.
    // On a memory keyed by text, the hash is textHash(text), so that a text is hashed once for a lookup
    // and an insertion.
    void insert(std::string_view text, const QUrl& url);
    void insert(std::string_view text, std::size_t hash, const QUrl& url);
    static std::size_t textHash(std::string_view text);
    // Only on a memory keyed by text.
    const QUrl* findByText(std::string_view text, std::size_t hash) const;
    // Only on a memory keyed by URL; null for a URL without data (an empty one).
    const std::string_view* findByUrl(const QUrl& url) const;
    std::size_t size() const { return m_entries.size(); }

private:
    struct Entry
    {
        QUrl url;
        std::string_view text;
        std::size_t hash;
    };

    static const void* identity(const QUrl& url);
    static std::size_t urlHash(const void* data);
    std::string_view store(std::string_view text);
    void grow();
    void index(std::uint32_t entry);

    Key m_key;
    // The texts, in blocks that never grow past their first capacity, so that the views stay valid;
    // clearing keeps the blocks.
    std::vector<std::string> m_textBlocks;
    std::size_t m_currentBlock = 0;
    std::vector<Entry> m_entries;
    // Open addressing over m_entries: entry number + 1, 0 for a free slot; the size is a power of two.
    std::vector<std::uint32_t> m_slots;
};
