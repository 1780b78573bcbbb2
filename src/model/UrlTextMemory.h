#pragma once

#include <QUrl>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Pairs of URL text and QUrl that a library codec (LibraryCodec.h) keeps from one call to the next. Each
// save writes nearly the library it wrote before, and each reload reads nearly the file it read before, so
// most URLs repeat, mostly in the same order; parsing a URL or writing one out costs more than the rest of
// its item together.
//
// One read or write is a pass over its URLs in order: begin(), then for each URL a find, and add() when
// the find gave nothing, then finish() (or abandon() when the pass failed). The next pass knows the pairs
// of the last finished one. A pass that meets the same URLs in the same order only compares each with the
// pair at the same place; otherwise the pairs are looked up by hash.
//
// Keyed by text (the reader: the text read and the URL it reads as) or by the URL itself (the writer: the
// URL and the text written for it). Finding by URL compares the shared data's address: each pair holds a
// copy of its URL, so that data cannot be freed and reused, and a change to any other copy detaches it
// first. Both are exact: a pair holds what reading or writing gave.
class UrlTextMemory
{
public:
    enum class Key { Text, Url };

    explicit UrlTextMemory(Key key)
        : m_key(key)
    {}

    void begin();
    // Only on a memory keyed by text.
    const QUrl* findByText(std::string_view text);
    // Only on a memory keyed by URL. The view stays valid until the pass ends.
    const std::string_view* findByUrl(const QUrl& url);
    void add(std::string_view text, const QUrl& url);
    void finish();
    void abandon();

    // How many pairs the next pass knows.
    std::size_t size() const { return m_known.entries.size(); }

private:
    struct Entry
    {
        QUrl url;
        std::string_view text;
        std::size_t hash = 0;
    };

    // One pass's pairs in the order met, texts in blocks that never grow past their first capacity (so
    // that the views stay valid), and an open-addressing index built only when a lookup needs it.
    struct Pairs
    {
        std::vector<Entry> entries;
        std::vector<std::string> textBlocks;
        std::size_t currentBlock = 0;
        // Entry number + 1, 0 for a free bucket; the size is a power of two, or 0 while not built.
        std::vector<std::uint32_t> buckets;

        void clear();
        void append(Key key, std::string_view text, const QUrl& url);
        void buildIndex(Key key);
        void index(std::uint32_t entry);
        std::string_view store(std::string_view text);
    };

    static const void* identity(const QUrl& url);
    static std::size_t hashOf(Key key, const Entry& entry);
    const Entry* lookUp(Pairs& pairs, std::size_t hash, std::string_view text, const void* data);
    void leaveStep();
    void record(const Entry& entry);

    Key m_key;
    Pairs m_known;
    Pairs m_met;
    std::size_t m_position = 0;
    // So far in this pass, every URL was the known pair at the same place; m_met is not filled meanwhile.
    bool m_inStep = true;
};
