#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

// An item's URL held as its fully encoded text, the form the library file writes. A library holds one per
// item, and a parsed QUrl costs five times the text; the text converts to a QUrl where one is needed. Two
// are equal when their texts are: the same URL, as the file says it.
class ItemURL
{
public:
    ItemURL() = default;
    // NOLINTNEXTLINE(google-explicit-constructor): an item's URL is given as a URL wherever one is made.
    ItemURL(const QUrl& url);

    // Text that is already the encoded form of a valid URL (the codec's reader makes sure of it).
    static ItemURL fromEncoded(QByteArray text);

    QUrl toUrl() const;
    // NOLINTNEXTLINE(google-explicit-constructor): code that works on URLs takes the item's as one.
    operator QUrl() const { return toUrl(); }

    const QByteArray& encoded() const { return m_text; }
    bool isEmpty() const { return m_text.isEmpty(); }
    bool isLocalFile() const { return m_text.startsWith("file:"); }
    QString toLocalFile() const { return toUrl().toLocalFile(); }
    QString toString(QUrl::FormattingOptions options = QUrl::PrettyDecoded) const { return toUrl().toString(options); }
    QString toDisplayString(QUrl::FormattingOptions options = QUrl::PrettyDecoded) const
    {
        return toUrl().toDisplayString(options);
    }

    bool operator==(const ItemURL&) const = default;
    // Spelled out, so that comparing with a QUrl either way round is not ambiguous.
    friend bool operator==(const ItemURL& item, const QUrl& url) { return item == ItemURL(url); }

private:
    QByteArray m_text;
};

size_t qHash(const ItemURL& url, size_t seed = 0) noexcept;
