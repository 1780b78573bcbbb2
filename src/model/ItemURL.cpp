#include "model/ItemURL.h"

#include <QHashFunctions>

ItemURL::ItemURL(const QUrl& url)
{
    // Converted from a named string: a temporary one would lend its own memory, twice the size and more.
    const QString text = url.toString(QUrl::FullyEncoded);
    m_text = text.toLatin1();
}

ItemURL ItemURL::fromEncoded(QByteArray text)
{
    ItemURL url;
    url.m_text = std::move(text);
    return url;
}

QUrl ItemURL::toUrl() const
{
    return m_text.isEmpty() ? QUrl() : QUrl(QString::fromLatin1(m_text), QUrl::TolerantMode);
}

size_t qHash(const ItemURL& url, size_t seed) noexcept
{
    return qHash(url.encoded(), seed);
}
