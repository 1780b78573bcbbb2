/*
 * Checks how the best PNG is picked out of an ICNS container for a wanted pixel size. The helpers
 * build containers byte by byte, with lengths that can be falsified. One table then runs each case
 * through two readers, one over bytes in memory and one over an open file descriptor, and both
 * must agree, also when the answer is nothing.
 */
#include "ui/appearance/IcnsEntries.h"

#include "AppearanceFixtures.h"

#include <QTemporaryFile>
#include <QtEndian>

#include <gtest/gtest.h>

using namespace AppearanceFixtures;

namespace {

QByteArray bigEndian(quint32 value)
{
    const quint32 big = qToBigEndian(value);
    return QByteArray(reinterpret_cast<const char*>(&big), 4);
}

// One entry as a file lists it; `declaredLength` stands in for the true length when given.
QByteArray entry(const char* type, const QByteArray& data, std::optional<quint32> declaredLength = std::nullopt)
{
    // The length counts the entry's own 8-byte header, so 100 bytes of data are declared as 108.
    // The type is cut at exactly four bytes, which is why "TOC " needs its trailing space.
    return QByteArray(type, 4) + bigEndian(declaredLength.value_or(quint32(8 + data.size()))) + data;
}

QByteArray container(const QByteArray& body, std::optional<quint32> declaredLength = std::nullopt)
{
    return "icns" + bigEndian(declaredLength.value_or(quint32(8 + body.size()))) + body;
}

TEST(IcnsEntriesTest, NearestEntryIsGivenOnlyWhenItIsAPng)
{
    const QByteArray png16 = solidImage(Qt::red, 16, "PNG");
    const QByteArray png64 = solidImage(Qt::green, 64, "PNG");
    const QByteArray png256 = solidImage(Qt::blue, 256, "PNG");
    const QByteArray packed128("\x01\x02\x03\x04 packed pixels", 19);
    // The 256 entry comes before the smaller ones and entries without a picture sit among them, so
    // file order alone cannot give the right answer.
    const QByteArray sizes = entry("TOC ", QByteArray(16, '\0')) + entry("ic08", png256) + entry("icp4", png16) +
                             entry("info", "<plist/>") + entry("icp6", png64);
    struct Case
    {
        const char* label;
        QByteArray bytes;
        int pixels;
        std::optional<QByteArray> expected;
    };
    // For 53 both 64 and 256 are big enough, and 64 is nearer. For 100 the 128-pixel it32 entry
    // fits best, and as it is no PNG the result is nothing rather than the 256 PNG.
    const Case cases[] = {
        {"smallest at least as big", container(sizes), 53, png64},
        {"exact size", container(sizes), 16, png16},
        {"bigger than every entry: the biggest", container(sizes), 700, png256},
        {"the first of equal sizes", container(entry("ic08", png256) + entry("ic13", png64)), 200, png256},
        {"nearest is packed pixels", container(sizes + entry("it32", packed128)), 100, std::nullopt},
        {"packed pixels that do not fit best", container(sizes + entry("it32", packed128)), 200, png256},
        {"no ICNS", png64, 64, std::nullopt},
        {"only entries that are no picture", container(entry("TOC ", QByteArray(8, '\0'))), 64, std::nullopt},
        // Damaged lengths end the listing; what came before still counts.
        {"entry longer than the file", container(entry("icp4", png16) + entry("icp6", png64, 1 << 30)), 64, png16},
        {"entry shorter than its header", container(entry("icp4", png16) + entry("icp6", png64, 0)), 64, png16},
        {"file shorter than its header says", container(entry("icp4", png16), 1 << 30), 64, png16},
        {"entries past the length the header gives",
         container(entry("icp4", png16) + entry("icp6", png64), quint32(8 + 8 + png16.size())), 64, png16},
        {"header only", QByteArray("icns"), 64, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const std::optional<QByteArray> png = IcnsEntries::nearestPng(c.bytes, c.pixels);
        // Ends the test before an empty optional could be dereferenced below.
        ASSERT_EQ(png.has_value(), c.expected.has_value());
        if (png) {
            EXPECT_EQ(*png, *c.expected);
        }
        // Read from a file, header by header: the same entry.
        QTemporaryFile file;
        ASSERT_TRUE(file.open());
        ASSERT_EQ(file.write(c.bytes), c.bytes.size());
        // The raw descriptor bypasses Qt's write buffer, so unflushed bytes would be missing from
        // the read.
        ASSERT_TRUE(file.flush());
        const std::optional<QByteArray> read = IcnsEntries::readNearestPng(int(file.handle()), file.size(), c.pixels);
        EXPECT_EQ(read, png);
    }
}

} // namespace
