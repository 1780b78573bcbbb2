#include "model/UrlTextMemory.h"

#include <QHashFunctions>

#include <algorithm>
#include <bit>

namespace {

constexpr std::size_t textBlockSize = 256 * 1024;

} // namespace

void UrlTextMemory::clear(std::size_t expectedCount)
{
    m_entries.clear();
    m_entries.reserve(expectedCount);
    for (std::string& block : m_textBlocks)
        block.clear();
    m_currentBlock = 0;
    const std::size_t slotCount = std::bit_ceil(std::max<std::size_t>(16, expectedCount * 2));
    if (m_slots.size() == slotCount)
        std::ranges::fill(m_slots, 0);
    else
        m_slots.assign(slotCount, 0);
}

void UrlTextMemory::insert(std::string_view text, const QUrl& url)
{
    const void* data = identity(url);
    if (m_key == Key::Url && data == nullptr)
        return;
    insert(text, m_key == Key::Url ? urlHash(data) : textHash(text), url);
}

void UrlTextMemory::insert(std::string_view text, std::size_t hash, const QUrl& url)
{
    if ((m_entries.size() + 1) * 2 > m_slots.size())
        grow();
    m_entries.push_back({.url = url, .text = store(text), .hash = hash});
    index(std::uint32_t(m_entries.size() - 1));
}

const QUrl* UrlTextMemory::findByText(std::string_view text, std::size_t hash) const
{
    Q_ASSERT(m_key == Key::Text);
    if (m_slots.empty())
        return nullptr;
    const std::size_t mask = m_slots.size() - 1;
    for (std::size_t slot = hash & mask; m_slots[slot] != 0; slot = (slot + 1) & mask) {
        const Entry& entry = m_entries[m_slots[slot] - 1];
        if (entry.hash == hash && entry.text == text)
            return &entry.url;
    }
    return nullptr;
}

const std::string_view* UrlTextMemory::findByUrl(const QUrl& url) const
{
    Q_ASSERT(m_key == Key::Url);
    const void* data = identity(url);
    if (m_slots.empty() || data == nullptr)
        return nullptr;
    const std::size_t mask = m_slots.size() - 1;
    for (std::size_t slot = urlHash(data) & mask; m_slots[slot] != 0; slot = (slot + 1) & mask) {
        const Entry& entry = m_entries[m_slots[slot] - 1];
        if (identity(entry.url) == data)
            return &entry.text;
    }
    return nullptr;
}

const void* UrlTextMemory::identity(const QUrl& url)
{
    // data_ptr() only hands out the pointer; it neither detaches nor changes the URL.
    return const_cast<QUrl&>(url).data_ptr();
}

std::size_t UrlTextMemory::textHash(std::string_view text)
{
    return qHash(QByteArrayView(text.data(), qsizetype(text.size())), qGlobalQHashSeed());
}

std::size_t UrlTextMemory::urlHash(const void* data)
{
    return qHash(quintptr(data), qGlobalQHashSeed());
}

std::string_view UrlTextMemory::store(std::string_view text)
{
    while (m_currentBlock < m_textBlocks.size() &&
           m_textBlocks[m_currentBlock].capacity() - m_textBlocks[m_currentBlock].size() < text.size())
        ++m_currentBlock;
    if (m_currentBlock == m_textBlocks.size()) {
        m_textBlocks.emplace_back().reserve(std::max(textBlockSize, text.size()));
    }
    std::string& block = m_textBlocks[m_currentBlock];
    const std::size_t offset = block.size();
    block.append(text);
    return std::string_view(block).substr(offset, text.size());
}

void UrlTextMemory::grow()
{
    m_slots.assign(std::max<std::size_t>(16, m_slots.size() * 2), 0);
    for (std::uint32_t i = 0; i < m_entries.size(); ++i)
        index(i);
}

void UrlTextMemory::index(std::uint32_t entry)
{
    const std::size_t mask = m_slots.size() - 1;
    std::size_t slot = m_entries[entry].hash & mask;
    while (m_slots[slot] != 0)
        slot = (slot + 1) & mask;
    m_slots[slot] = entry + 1;
}
