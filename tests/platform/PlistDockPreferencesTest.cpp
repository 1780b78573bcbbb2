/*
 * Checks that the Dock's property list can be read and its persistent-apps array replaced without
 * losing anything else in the file. The main test runs on the same domain in XML and in binary
 * form, takes out one entry through PlistDockPreferences and compares the rewritten file with an
 * expected tree built from the XML. The remaining tests cover a missing file, content that is no
 * usable domain, and things at that path that are not regular files; in the last two cases the
 * write must be refused and what is there left untouched.
 */
#include "platform/PlistDockPreferences.h"

#include "platform/FileStatus.h"
#include "support/NonRegularFiles.h"
#include "support/TempHome.h"

#include <QDateTime>
#include <QFile>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace {

// A domain as the system writes it, with fields the program never reads: dates, data, negative and large
// integers, reals, nested dictionaries, empty containers. The binary form was written by another
// property-list implementation than ours.
const QByteArray domainXml = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
	<key>autohide</key>
	<false/>
	<key>tilesize</key>
	<real>48.5</real>
	<key>mod-count</key>
	<integer>312</integer>
	<key>persistent-apps</key>
	<array>
		<dict>
			<key>GUID</key>
			<integer>3166738418</integer>
			<key>tile-type</key>
			<string>file-tile</string>
			<key>tile-data</key>
			<dict>
				<key>file-data</key>
				<dict>
					<key>_CFURLString</key>
					<string>file:///Applications/Safari.app/</string>
					<key>_CFURLStringType</key>
					<integer>15</integer>
				</dict>
				<key>file-label</key>
				<string>Safari</string>
				<key>file-mod-date</key>
				<integer>3692813472</integer>
				<key>book</key>
				<data>
				AAFib29r/w==
				</data>
				<key>file-type</key>
				<integer>41</integer>
				<key>dock-extra</key>
				<false/>
				<key>bundle-identifier</key>
				<string>com.example.browser</string>
			</dict>
		</dict>
		<dict>
			<key>GUID</key>
			<integer>2</integer>
			<key>tile-type</key>
			<string>file-tile</string>
			<key>tile-data</key>
			<dict>
				<key>file-data</key>
				<dict>
					<key>_CFURLString</key>
					<string>/Users/x/Applications/Orvane/Work.app</string>
					<key>_CFURLStringType</key>
					<integer>0</integer>
				</dict>
				<key>file-label</key>
				<string>Work</string>
			</dict>
		</dict>
		<dict>
			<key>GUID</key>
			<integer>3</integer>
			<key>tile-type</key>
			<string>file-tile</string>
			<key>tile-data</key>
			<dict>
				<key>file-label</key>
				<string>Notes</string>
				<key>added</key>
				<date>2023-05-04T03:02:01Z</date>
			</dict>
		</dict>
	</array>
	<key>persistent-others</key>
	<array>
		<dict>
			<key>tile-type</key>
			<string>directory-tile</string>
			<key>tile-data</key>
			<dict>
				<key>arrangement</key>
				<integer>2</integer>
				<key>displayas</key>
				<integer>1</integer>
				<key>showas</key>
				<integer>0</integer>
				<key>file-data</key>
				<dict>
					<key>_CFURLString</key>
					<string>file:///Users/x/Downloads/</string>
					<key>_CFURLStringType</key>
					<integer>15</integer>
				</dict>
			</dict>
		</dict>
	</array>
	<key>last-show</key>
	<date>2024-01-02T03:04:05Z</date>
	<key>region</key>
	<string>GB</string>
	<key>trash-full</key>
	<true/>
	<key>negative</key>
	<integer>-12</integer>
	<key>nested</key>
	<dict>
		<key>a</key>
		<dict>
			<key>b</key>
			<dict>
				<key>c</key>
				<array>
					<integer>1</integer>
					<real>2.5</real>
					<string>x</string>
					<data>
					</data>
					<dict/>
				</array>
			</dict>
		</dict>
	</dict>
	<key>version</key>
	<integer>1</integer>
</dict>
</plist>
)";

// Has to describe the same domain as domainXml, because the Binary run compares its result with
// the XML text. A change to one needs the same change in the other.
const QByteArray domainBinary = QByteArray::fromBase64(
    "YnBsaXN0MDDbAQIDBAUGBwgJCgsMDQ4PNT9AQUJDPFhhdXRvaGlkZVh0aWxlc2l6ZVltb2QtY291bnRfEA9wZXJzaXN0ZW50LWFw"
    "cHNfEBFwZXJzaXN0ZW50LW90aGVyc1lsYXN0LXNob3dWcmVnaW9uWnRyYXNoLWZ1bGxYbmVnYXRpdmVWbmVzdGVkV3ZlcnNpb24I"
    "I0BIQAAAAAAAEQE4oxAoL9MREhMUFRZUR1VJRFl0aWxlLXR5cGVZdGlsZS1kYXRhErzAl/JZZmlsZS10aWxl1xcYGRobHB0eIyQl"
    "JgwnWWZpbGUtZGF0YVpmaWxlLWxhYmVsXWZpbGUtbW9kLWRhdGVUYm9va1lmaWxlLXR5cGVaZG9jay1leHRyYV8QEWJ1bmRsZS1p"
    "ZGVudGlmaWVy0h8gISJcX0NGVVJMU3RyaW5nXxAQX0NGVVJMU3RyaW5nVHlwZV8QIGZpbGU6Ly8vQXBwbGljYXRpb25zL1NhZmFy"
    "aS5hcHAvEA9WU2FmYXJpEtwb3KBHAAFib29r/xApXxATY29tLmV4YW1wbGUuYnJvd3NlctMREhMpFSoQAtIXGCsu0h8gLC1fECUv"
    "VXNlcnMveC9BcHBsaWNhdGlvbnMvT3J2YW5lL1dvcmsuYXBwEABUV29ya9MREhMwFTEQA9IYMjM0VWFkZGVkVU5vdGVzM0HFAavU"
    "gAAAoTbSEhM3OF5kaXJlY3RvcnktdGlsZdQ5OjsXKTwtPVthcnJhbmdlbWVudFlkaXNwbGF5YXNWc2hvd2FzEAHSHyA+Il8QGmZp"
    "bGU6Ly8vVXNlcnMveC9Eb3dubG9hZHMvM0HFodpSgAAAUkdCCRP/////////9NFERVFh0UZHUWLRSElRY6U8SktMTSNABAAAAAAA"
    "AFF4QNAACAAfACgAMQA7AE0AYQBrAHIAfQCGAI0AlQCWAJ8AogCmAK0AsgC8AMYAywDVAOQA7gD5AQcBDAEWASEBNQE6AUcBWgF9"
    "AX8BhgGLAZMBlQGrAbIBtAG5Ab4B5gHoAe0B9AH2AfsCAQIHAhACEgIXAiYCLwI7AkUCTAJOAlMCcAJ5AnwCfQKGAokCiwKOApAC"
    "kwKVApsCpAKmAqcAAAAAAAACAQAAAAAAAABOAAAAAAAAAAAAAAAAAAACqA==");

// The node that plist_dict_get_item returns still belongs to the domain, so it is converted in
// place and not freed here.
QVariant valueAt(const PlistNode& domain, const char* key)
{
    return PropertyList::toVariant(plist_dict_get_item(domain.get(), key));
}

// The parameter picks the format: false for XML, true for binary. Each run writes that form into
// its own temporary HOME.
class PlistDockPreferencesTest : public ::testing::TestWithParam<bool>
{
protected:
    bool isBinary() const { return GetParam(); }
    QByteArray original() const { return isBinary() ? domainBinary : domainXml; }

    TempHome m_home;
    // Initialised from m_home, so it has to be declared after it.
    QString m_file = m_home.filePath(".config/com.apple.dock.plist");
};

TEST_P(PlistDockPreferencesTest, RemovingAnEntryKeepsEverythingElse)
{
    ASSERT_TRUE(writeFile(m_file, original()));
    // Created once the temporary HOME is in place, since the object finds its file by itself; the
    // next line makes sure it is the one just written.
    PlistDockPreferences preferences;
    ASSERT_EQ(preferences.filePath(), m_file);

    const auto apps = preferences.persistentApps();
    ASSERT_TRUE(apps);
    ASSERT_EQ(apps->type(), PLIST_ARRAY);
    ASSERT_EQ(plist_array_get_size(apps->get()), 3u);
    PlistNode kept(plist_new_array());
    // The items belong to the array that was read, and appending hands a node over to its new
    // parent. Without plist_copy, both arrays would own and free the same node. Entries 0 and 2
    // are kept; entry 1, Work, is the one removed.
    plist_array_append_item(kept.get(), plist_copy(plist_array_get_item(apps->get(), 0)));
    plist_array_append_item(kept.get(), plist_copy(plist_array_get_item(apps->get(), 2)));
    ASSERT_TRUE(preferences.setPersistentApps(kept));

    const QByteArray written = readFile(m_file);
    // The file must keep its format: a binary domain is written back as binary, an XML one as XML.
    EXPECT_EQ(plist_is_binary(written.constData(), static_cast<uint32_t>(written.size())) != 0, isBinary());
    const auto reread = PropertyList::parse(written);
    ASSERT_TRUE(reread);
    // The domain as it was, with the one entry gone, every key in its place and every value as it was.
    auto expected = PropertyList::parse(domainXml);
    ASSERT_TRUE(expected);
    plist_array_remove_item(plist_dict_get_item(expected->get(), "persistent-apps"), 1);
    // Both trees go through the same XML writer, so the binary run can be held against the XML
    // text as well, and a key that moved would show.
    EXPECT_EQ(PropertyList::toXml(reread->get()).toStdString(), PropertyList::toXml(expected->get()).toStdString());

    // The comparison above parses both sides with the same code, so a value misread alike in both
    // would go unnoticed there. These checks use fixed values instead.
    EXPECT_EQ(valueAt(*reread, "negative"), QVariant(qint64(-12)));
    EXPECT_EQ(valueAt(*reread, "last-show"), QVariant(QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5), QTimeZone::utc())));
    EXPECT_EQ(valueAt(*reread, "tilesize"), QVariant(48.5));
    const QVariantMap first = valueAt(*reread, "persistent-apps").toList().value(0).toMap();
    // 3166738418 is above 2147483647, the largest signed 32-bit number, so it would come back
    // changed if it were narrowed on the way.
    EXPECT_EQ(first.value("GUID"), QVariant(qint64(3166738418)));
    // The length is given because the data starts with a zero byte: 00, 01, the four letters and
    // ff make 7. The literal is split because the "b" would otherwise be read as part of the \x01
    // escape.
    EXPECT_EQ(first.value("tile-data").toMap().value("book"), QVariant(QByteArray("\x00\x01"
                                                                                  "book\xff",
                                                                                  7)));

    // Writing back what was read changes nothing.
    ASSERT_TRUE(preferences.setPersistentApps(*preferences.persistentApps()));
    EXPECT_EQ(readFile(m_file), written);
}

// The names replace gtest's default indices, so a failure shows the format as Xml or Binary
// instead of 0 or 1.
INSTANTIATE_TEST_SUITE_P(Formats, PlistDockPreferencesTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Binary" : "Xml"; });

TEST(PlistDockPreferencesFailureTest, MissingAndUnreadableDomains)
{
    TempHome home;
    const QString file = home.filePath(".config/com.apple.dock.plist");
    PlistDockPreferences preferences;
    PlistNode empty(plist_new_array());

    // No file yet: reading gives no value, while writing creates the domain, and the array is then
    // there to be read.
    EXPECT_FALSE(preferences.persistentApps());
    ASSERT_TRUE(preferences.setPersistentApps(empty));
    const auto created = preferences.persistentApps();
    ASSERT_TRUE(created);
    EXPECT_EQ(created->type(), PLIST_ARRAY);

    ASSERT_TRUE(writeFile(file, R"(<plist><dict><key>orientation</key><string>left</string></dict></plist>)"));
    // The domain can be read but lacks persistent-apps. That gives no value, which differs from
    // the empty array read back above.
    EXPECT_FALSE(preferences.persistentApps());

    // A domain we cannot read is never replaced: that would lose it.
    for (const QByteArray& unreadable : {QByteArray("not a property list"), QByteArray("<plist><array/></plist>")}) {
        // The first text does not parse at all; the second parses, but its root is an array where
        // a domain needs a dictionary.
        ASSERT_TRUE(writeFile(file, unreadable));
        EXPECT_FALSE(preferences.persistentApps());
        EXPECT_FALSE(preferences.setPersistentApps(empty));
        EXPECT_EQ(readFile(file), unreadable);
    }
}

// Runs once for each kind of special file, placed where the preferences are expected.
class PlistDockPreferencesSpecialFileTest : public ::testing::TestWithParam<SpecialFile>
{
protected:
    TempHome home;
};

// Regression: the Dock's preferences were read with a plain open and read to the end, so a FIFO there hung
// every Dock bookkeeping step and a link to /dev/zero never ended.
TEST_P(PlistDockPreferencesSpecialFileTest, DomainThatIsNoRegularFileIsUnreadableAndKept)
{
    const QString file = home.filePath(".config/com.apple.dock.plist");
    ASSERT_TRUE(makeSpecialFile(GetParam(), file));
    // Taken before the preferences are touched, so that the comparison at the end shows whether
    // the entry was replaced by a new file.
    const auto before = FileStatus::ofLink(file);
    ASSERT_TRUE(before.has_value());
    PlistDockPreferences preferences;
    // Set up before the first read, since opening a FIFO that has no writer can block for good.
    const HangGuard guard(specialFileName(GetParam()));
    EXPECT_FALSE(preferences.persistentApps().has_value());
    // Writing has to refuse as well: the existing domain cannot be read, so nothing of it could be
    // kept.
    EXPECT_FALSE(preferences.setPersistentApps(PlistNode(plist_new_array())));
    const auto after = FileStatus::ofLink(file);
    ASSERT_TRUE(after.has_value());
    EXPECT_EQ(FileStatus::identity(*after), FileStatus::identity(*before));
}

// gtest accepts only letters, digits and underscores in these names and wants them unique, so
// specialFileName has to meet that for each kind.
INSTANTIATE_TEST_SUITE_P(Placed, PlistDockPreferencesSpecialFileTest, ::testing::ValuesIn(allSpecialFiles),
                         [](const auto& info) { return std::string(specialFileName(info.param)); });

} // namespace
