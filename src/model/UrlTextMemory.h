#pragma once

#include <QByteArray>

#include <cstdint>
#include <string_view>
#include <vector>

// The URL texts of the last decode, which a library codec (LibraryCodec.h) keeps for the next one. Each
// reload reads nearly the file it read before, so most URLs repeat, mostly in the same order; checking that
// a text is a URL's encoded form means parsing it, which costs more than the rest of its item together.
//
// Only texts that are already their URL's encoded form are remembered, each as the very bytes the items
// hold (shared, not copied), so that a text met again is known to be one without parsing it.
//
// One read is a pass over its URLs in order: begin(), then for each URL a find, and add() when the find
// gave nothing, then finish() (or abandon() when the pass failed). The next pass knows the texts of the last
// finished one. A pass that meets the same texts in the same order only compares each with the text at the
// same place; otherwise the texts are looked up by hash.
class UrlTextMemory
{
public:
    void begin();
    const QByteArray* find(std::string_view text);
    void add(const QByteArray& text);
    void finish();
    void abandon();

    // How many texts the next pass knows.
    std::size_t size() const { return m_known.entries.size(); }

private:
    struct Entry
    {
        QByteArray text;
        std::size_t hash = 0;
    };

    // One pass's texts in the order met, and an open-addressing index built only when a lookup needs it.
    struct Texts
    {
        std::vector<Entry> entries;
        // Entry number + 1, 0 for a free bucket; the size is a power of two, or 0 while not built.
        std::vector<std::uint32_t> buckets;

        void clear();
        void append(const QByteArray& text);
        void buildIndex();
        void index(std::uint32_t entry);
    };

    const Entry* lookUp(Texts& texts, std::size_t hash, std::string_view text);
    void leaveStep();
    void record(const Entry& entry);

    Texts m_known;
    Texts m_met;
    std::size_t m_position = 0;
    // So far in this pass, every text was the known one at the same place; m_met is not filled meanwhile.
    bool m_inStep = true;
};
