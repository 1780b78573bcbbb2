#include "model/UrlTextMemory.h"

#include <QHashFunctions>

#include <algorithm>
#include <bit>

namespace {

constexpr std::size_t textBlockSize = 256 * 1024;

std::size_t textHash(std::string_view text)
{
    return qHash(QByteArrayView(text.data(), qsizetype(text.size())), qGlobalQHashSeed());
}

std::size_t urlHash(const void* data)
{
    return qHash(quintptr(data), qGlobalQHashSeed());
}

} // namespace

void UrlTextMemory::begin()
{
    m_met.clear();
    m_position = 0;
    m_inStep = true;
}

const QUrl* UrlTextMemory::findByText(std::string_view text)
{
    Q_ASSERT(m_key == Key::Text);
    if (m_inStep) {
        if (m_position < m_known.entries.size() && m_known.entries[m_position].text == text)
            return &m_known.entries[m_position++].url;
        leaveStep();
    }
    const std::size_t hash = textHash(text);
    const Entry* found = lookUp(m_known, hash, text, nullptr);
    if (found == nullptr)
        found = lookUp(m_met, hash, text, nullptr);
    if (found == nullptr)
        return nullptr;
    record(*found);
    return &m_met.entries.back().url;
}

const std::string_view* UrlTextMemory::findByUrl(const QUrl& url)
{
    Q_ASSERT(m_key == Key::Url);
    const void* data = identity(url);
    if (m_inStep) {
        if (m_position < m_known.entries.size() && identity(m_known.entries[m_position].url) == data)
            return &m_known.entries[m_position++].text;
        leaveStep();
    }
    if (data == nullptr)
        return nullptr;
    const std::size_t hash = urlHash(data);
    const Entry* found = lookUp(m_known, hash, {}, data);
    if (found == nullptr)
        found = lookUp(m_met, hash, {}, data);
    if (found == nullptr)
        return nullptr;
    record(*found);
    return &m_met.entries.back().text;
}

void UrlTextMemory::add(std::string_view text, const QUrl& url)
{
    if (m_inStep)
        leaveStep();
    m_met.append(m_key, text, url);
}

void UrlTextMemory::finish()
{
    if (!m_inStep) {
        std::swap(m_known, m_met);
    } else if (m_position < m_known.entries.size()) {
        // The same URLs as last time, fewer of them.
        m_known.entries.resize(m_position);
        m_known.buckets.clear();
    }
    m_met.clear();
}

void UrlTextMemory::abandon()
{
    m_met.clear();
    m_inStep = true;
    m_position = 0;
}

const void* UrlTextMemory::identity(const QUrl& url)
{
    // data_ptr() only hands out the pointer; it neither detaches nor changes the URL.
    return const_cast<QUrl&>(url).data_ptr();
}

std::size_t UrlTextMemory::hashOf(Key key, const Entry& entry)
{
    return key == Key::Text ? textHash(entry.text) : urlHash(identity(entry.url));
}

const UrlTextMemory::Entry* UrlTextMemory::lookUp(Pairs& pairs, std::size_t hash, std::string_view text,
                                                  const void* data)
{
    if (pairs.entries.empty())
        return nullptr;
    if (pairs.buckets.empty())
        pairs.buildIndex(m_key);
    const std::size_t mask = pairs.buckets.size() - 1;
    for (std::size_t bucket = hash & mask; pairs.buckets[bucket] != 0; bucket = (bucket + 1) & mask) {
        const Entry& entry = pairs.entries[pairs.buckets[bucket] - 1];
        if (entry.hash == hash && (m_key == Key::Text ? entry.text == text : identity(entry.url) == data))
            return &entry;
    }
    return nullptr;
}

// The URLs so far were the known pairs in order; from here on this pass keeps pairs of its own.
void UrlTextMemory::leaveStep()
{
    m_inStep = false;
    for (std::size_t i = 0; i < m_position; ++i)
        m_met.append(m_key, m_known.entries[i].text, m_known.entries[i].url);
}

void UrlTextMemory::record(const Entry& entry)
{
    // The entry may live in m_met itself, which the append can move.
    const Entry copy = entry;
    m_met.append(m_key, copy.text, copy.url);
}

void UrlTextMemory::Pairs::clear()
{
    entries.clear();
    for (std::string& block : textBlocks)
        block.clear();
    currentBlock = 0;
    buckets.clear();
}

void UrlTextMemory::Pairs::append(Key key, std::string_view text, const QUrl& url)
{
    entries.push_back({.url = url, .text = store(text)});
    if (buckets.empty())
        return;
    if (entries.size() * 2 > buckets.size()) {
        buildIndex(key);
        return;
    }
    entries.back().hash = hashOf(key, entries.back());
    index(std::uint32_t(entries.size() - 1));
}

void UrlTextMemory::Pairs::buildIndex(Key key)
{
    buckets.assign(std::bit_ceil(std::max<std::size_t>(16, entries.size() * 4)), 0);
    for (std::uint32_t i = 0; i < entries.size(); ++i) {
        entries[i].hash = hashOf(key, entries[i]);
        index(i);
    }
}

void UrlTextMemory::Pairs::index(std::uint32_t entry)
{
    const std::size_t mask = buckets.size() - 1;
    std::size_t bucket = entries[entry].hash & mask;
    while (buckets[bucket] != 0)
        bucket = (bucket + 1) & mask;
    buckets[bucket] = entry + 1;
}

std::string_view UrlTextMemory::Pairs::store(std::string_view text)
{
    while (currentBlock < textBlocks.size() &&
           textBlocks[currentBlock].capacity() - textBlocks[currentBlock].size() < text.size())
        ++currentBlock;
    if (currentBlock == textBlocks.size())
        textBlocks.emplace_back().reserve(std::max(textBlockSize, text.size()));
    std::string& block = textBlocks[currentBlock];
    const std::size_t offset = block.size();
    block.append(text);
    return std::string_view(block).substr(offset, text.size());
}
