/*
 * Checks how DockAppEngine derives names and identities: a file name from a folder's name, a
 * folder id from a bundle's Info.plist, a bundle identifier from that id, and a stamp of the host
 * from its version and modification time. The table-driven tests pair a case struct with a
 * parameterised fixture, and the case's label becomes the end of the test's name. Tests that need
 * files build a small bundle in a temporary home first and then ask the engine about its path. The
 * stamp tests must set file times after writing, since a write moves the time.
 */
#include "dockapps/DockAppEngine.h"
#include "platform/PropertyList.h"
#include "support/TempHome.h"

#include <QFile>
#include <QUuid>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <ostream>
#include <sys/stat.h>

namespace {

struct NameCase
{
    // Ends up in the test's name through the generator lambda, so it must be unique in its table
    // and hold just ASCII letters, digits or underscores, or GoogleTest refuses it.
    const char* label;
    QString name;
    QString expected;
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter; without it the
// struct would appear as raw bytes.
void PrintTo(const NameCase& c, std::ostream* os)
{
    *os << c.label;
}

class SanitizedAppNameTest : public ::testing::TestWithParam<NameCase>
{};

TEST_P(SanitizedAppNameTest, Sanitises)
{
    EXPECT_EQ(DockAppEngine::sanitizedAppName(GetParam().name), GetParam().expected);
}

// Forbidden, control and format characters become one space each, runs are not collapsed, and the
// ends are trimmed afterwards. In "Work/Play: 2" the colon's space joins the one already there,
// giving two; "/:/" turns into three spaces, trims to nothing and so falls back to "Dock Folder".
// U+E0001 takes two UTF-16 units but must give one space. The "\x07" and "\x1b" literals are split
// because the B or C after them would be read as another hex digit.
INSTANTIATE_TEST_SUITE_P(
    Names, SanitizedAppNameTest,
    ::testing::Values(NameCase{"SlashAndColonEachBecomeOneSpace", "Work/Play: 2", "Work Play  2"},
                      NameCase{"TwoInARowGiveTwoSpaces", "a//b", "a  b"},
                      NameCase{"EveryForbiddenCharacter", "a/b:c\\d?e%f*g|h\"i<j>k", "a b c d e f g h i j k"},
                      NameCase{"OnlySpaces", "    ", "Dock Folder"},
                      NameCase{"OnlyLineBreaks", "\n\r\n\u2028\u2029", "Dock Folder"},
                      NameCase{"OnlyForbidden", "/:/", "Dock Folder"}, NameCase{"Empty", "", "Dock Folder"},
                      NameCase{"TrimmedAtBothEnds", " \tMail\n ", "Mail"},
                      NameCase{"ControlCharacters",
                               QString::fromUtf8("A\x07"
                                                 "B\x1b"
                                                 "C") +
                                   QChar(0x85) + "D",
                               "A B C D"},
                      NameCase{"NulIsAControlCharacter", QString(QChar(0)) + "x", "x"},
                      NameCase{"FormatCharacters", QString::fromUtf8("A\u200bB\u200dC\u00adD"), "A B C D"},
                      NameCase{"FormatCharacterOutsideTheBasicPlane", QString::fromUcs4(U"A\U000E0001B"), "A B"},
                      NameCase{"OtherCharactersStay", QString::fromUtf8("Müsic 🎵 – Ünïcode"),
                               QString::fromUtf8("Müsic 🎵 – Ünïcode")},
                      NameCase{"DotsAreOrdinary", "..", ".."},
                      NameCase{"ParentComponentsLoseTheirSlashes", "../../etc", ".. .. etc"}),
    [](const auto& info) { return std::string(info.param.label); });

struct PlistCase
{
    const char* label;
    std::optional<QByteArray> infoPlist;
    std::optional<QUuid> expected;
};

// QUuid compares by value, not by text, so the upper-case, lower-case and binary rows can all
// expect this one constant.
const QUuid folderID = QUuid::fromString(QStringLiteral("0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9"));

// The entries go in as they are, so they must already be well-formed key and value elements.
QByteArray dictionaryWith(const QByteArray& entries)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>" + entries + "</dict></plist>";
}

// The dictionary takes ownership of the string node, so one plist_free releases both; the bytes
// have to be made before that.
QByteArray binaryWithFolderID()
{
    plist_t dictionary = plist_new_dict();
    plist_dict_set_item(dictionary, "DockFolderID", plist_new_string("0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9"));
    const QByteArray binary = PropertyList::toBinary(dictionary);
    plist_free(dictionary);
    return binary;
}

void PrintTo(const PlistCase& c, std::ostream* os)
{
    *os << c.label;
}

class DockFolderIDTest : public ::testing::TestWithParam<PlistCase>
{
protected:
    // GoogleTest builds a new fixture for each case, so no bundle is left over from an earlier
    // row.
    TempHome home;
};

TEST_P(DockFolderIDTest, ReadsTheIdOrNothing)
{
    const QString bundle = home.filePath("Some.app");
    // No value means that not even the bundle exists, which differs from the "Empty" row, where
    // Info.plist is there with zero bytes.
    if (GetParam().infoPlist) {
        ASSERT_TRUE(writeFile(bundle + "/Contents/Info.plist", *GetParam().infoPlist));
    }
    EXPECT_EQ(DockAppEngine::dockFolderID(bundle), GetParam().expected);
}

// A wrong type, a wrong root or unreadable data must give nothing rather than an error.
// QUuid::fromString would accept the braced form by itself, yet that row expects nothing.
// "Garbage" starts with a NUL, so its length is given explicitly: 21 characters plus the literal's
// own terminator make 22.
INSTANTIATE_TEST_SUITE_P(
    Bundles, DockFolderIDTest,
    ::testing::Values(
        PlistCase{"NoBundle", std::nullopt, std::nullopt},
        PlistCase{"UpperCase",
                  dictionaryWith("<key>DockFolderID</key><string>0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9</string>"),
                  folderID},
        PlistCase{"LowerCase",
                  dictionaryWith("<key>DockFolderID</key><string>0a1b2c3d-4e5f-6071-8293-a4b5c6d7e8f9</string>"),
                  folderID},
        PlistCase{"Binary", binaryWithFolderID(), folderID},
        PlistCase{"NoKey", dictionaryWith("<key>CFBundleIdentifier</key><string>qv.Orvane</string>"), std::nullopt},
        PlistCase{"NotText", dictionaryWith("<key>DockFolderID</key><integer>7</integer>"), std::nullopt},
        PlistCase{"NotAUuid", dictionaryWith("<key>DockFolderID</key><string>folder</string>"), std::nullopt},
        PlistCase{"Braced",
                  dictionaryWith("<key>DockFolderID</key><string>{0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9}</string>"),
                  std::nullopt},
        PlistCase{"Array", "<plist version=\"1.0\"><array><string>x</string></array></plist>", std::nullopt},
        PlistCase{"Garbage", QByteArray("\0\1not a property list", 22), std::nullopt},
        PlistCase{"Empty", "", std::nullopt}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(DockAppBundleIdentifierTest, IsTheIdInLowerCaseWithoutHyphens)
{
    // The 8-4-4-4-12 digit groups are joined into 32 lower-case hex digits after the fixed prefix.
    EXPECT_EQ(DockAppEngine::dockAppBundleIdentifier(folderID), "qv.Orvane.folder.0a1b2c3d4e5f60718293a4b5c6d7e8f9");
}

struct StampCase
{
    const char* label;
    time_t seconds;
    // Must lie between 0 and 999999999 for utimensat, so a time before the epoch carries its sign
    // in the seconds.
    long nanoseconds;
    QString expected;
};

void PrintTo(const StampCase& c, std::ostream* os)
{
    *os << c.label;
}

class SourceStampTest : public ::testing::TestWithParam<StampCase>
{
protected:
    TempHome home;
};

// Sets access and modification time alike. ASSERT_EQ needs a void function and leaves just this
// helper on failure; the calling test runs on, already marked as failed.
void setModificationTime(const QString& path, time_t seconds, long nanoseconds)
{
    const timespec times[2] = {{seconds, nanoseconds}, {seconds, nanoseconds}};
    ASSERT_EQ(utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
}

TEST_P(SourceStampTest, WritesTheShortestSecondsWithAFraction)
{
    const QString host = home.filePath("Orvane.app");
    // The executable is called "Host", unlike the bundle, so the stamp comes out right only if the
    // name is taken from the property list.
    ASSERT_TRUE(
        writeFile(host + "/Contents/Info.plist", dictionaryWith("<key>CFBundleVersion</key><string>412</string>"
                                                                "<key>CFBundleExecutable</key><string>Host</string>")));
    ASSERT_TRUE(writeFile(host + "/Contents/MacOS/Host", "binary"));
    // Has to follow the write above, which would otherwise leave the current time on the file.
    setModificationTime(host + "/Contents/MacOS/Host", GetParam().seconds, GetParam().nanoseconds);
    EXPECT_EQ(DockAppEngine::sourceStamp(host), "412-" + GetParam().expected);
}

// The fraction drops trailing zeros but keeps at least one digit: 250000000 ns after second 1
// gives "1.25", and 0 ns gives ".0". With the version in front, the "Half" row expects
// "412-1700000000.5".
INSTANTIATE_TEST_SUITE_P(Times, SourceStampTest,
                         ::testing::Values(StampCase{"WholeSeconds", 1700000000, 0, "1700000000.0"},
                                           StampCase{"Half", 1700000000, 500000000, "1700000000.5"},
                                           StampCase{"Quarter", 1, 250000000, "1.25"}, StampCase{"Epoch", 0, 0, "0.0"},
                                           // Guards against a time read with only millisecond precision.
                                           StampCase{"Microseconds", 1700000000, 123456000, "1700000000.123456"},
                                           StampCase{"BeforeTheEpoch", -86400, 0, "-86400.0"}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(SourceStampFallbackTest, FallsBackForEachMissingPiece)
{
    TempHome home;
    const QString host = home.filePath("Orvane.app");

    EXPECT_EQ(DockAppEngine::sourceStamp(host), std::nullopt);
    // A property list that parses but has an array as its root counts as no bundle information,
    // the same result as a missing bundle.
    ASSERT_TRUE(writeFile(host + "/Contents/Info.plist", "<plist version=\"1.0\"><array/></plist>"));
    EXPECT_EQ(DockAppEngine::sourceStamp(host), std::nullopt);

    // No version and no executable name: "unknown", and the executable is looked for as "Orvane".
    ASSERT_TRUE(writeFile(host + "/Contents/Info.plist", dictionaryWith("<key>CFBundleVersion</key><real>2</real>")));
    ASSERT_TRUE(writeFile(host + "/Contents/MacOS/Orvane", "binary"));
    // The executable and the bundle directory get different times, so the expected stamp shows
    // which of the two was read.
    setModificationTime(host + "/Contents/MacOS/Orvane", 1600000000, 0);
    setModificationTime(host, 1500000000, 0);
    EXPECT_EQ(DockAppEngine::sourceStamp(host), "unknown-1600000000.0");

    // Without the executable the bundle directory's own time counts.
    ASSERT_TRUE(QFile::remove(host + "/Contents/MacOS/Orvane"));
    setModificationTime(host, 1500000000, 0);
    EXPECT_EQ(DockAppEngine::sourceStamp(host), "unknown-1500000000.0");
}

} // namespace
