#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <optional>
#include <plist/plist.h>

// An owned libplist node. Nodes keep every type and value they were read with, so whatever the
// program does not touch is written back unchanged.
class PlistNode
{
public:
    PlistNode() = default;
    explicit PlistNode(plist_t node)
        : m_node(node, &plist_free)
    {}
    PlistNode(const PlistNode& other)
        : m_node(other ? plist_copy(other.get()) : nullptr, &plist_free)
    {}
    PlistNode& operator=(const PlistNode& other)
    {
        if (this != &other)
            m_node.reset(other ? plist_copy(other.get()) : nullptr);
        return *this;
    }
    PlistNode(PlistNode&&) noexcept = default;
    PlistNode& operator=(PlistNode&&) noexcept = default;

    plist_t get() const { return m_node.get(); }
    // Gives up ownership, for handing the node to a container that frees it.
    plist_t release() { return m_node.release(); }
    explicit operator bool() const { return m_node != nullptr; }
    plist_type type() const { return m_node ? plist_get_node_type(m_node.get()) : PLIST_NONE; }

private:
    std::unique_ptr<void, decltype(&plist_free)> m_node{nullptr, &plist_free};
};

namespace PropertyList {

// Parses XML or binary property-list data; nothing when it is neither.
std::optional<PlistNode> parse(const QByteArray& data);
// Reads and parses a file; nothing when it cannot be read or parsed. The file may be anybody's: it is read
// as SafeFile reads, up to SafeFile::propertyListLimit.
std::optional<PlistNode> readFile(const QString& path);

QByteArray toXml(plist_t node);
QByteArray toBinary(plist_t node);

// A dictionary's string value; nothing when the node is not a dictionary or the key is not a string.
std::optional<QString> stringValue(plist_t dictionary, const char* key);
// The node as a Qt value: text as QString, integers as qint64, reals as double, booleans, dates as UTC
// QDateTime, data as QByteArray, arrays as QVariantList, dictionaries as QVariantMap.
QVariant toVariant(plist_t node);
// A dictionary's keys in their order; empty for anything else.
QStringList dictionaryKeys(plist_t dictionary);
// Whether a dictionary has text keys only (libplist dictionaries always do) and is a dictionary at all.
bool isDictionary(plist_t node);

} // namespace PropertyList
