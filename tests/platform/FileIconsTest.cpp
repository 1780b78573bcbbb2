#include "platform/FileIcons.h"

#include "support/SpecialFiles.h"
#include "support/TempHome.h"
#include "support/TestEnvironment.h"

#include <QDir>

#include <gtest/gtest.h>
#include <memory>
#include <optional>

namespace {

QByteArray infoPlist(const QByteArray& entries)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>" + entries + "</dict></plist>\n";
}

struct IconFileCase
{
    const char* label;
    QByteArray entries;
    std::optional<QString> iconFile; // inside Contents/Resources
};

class BundleIconFile : public ::testing::TestWithParam<IconFileCase>
{
protected:
    TempHome home;
    std::shared_ptr<FileIcons> icons = testEnvironment().fileIcons;
};

TEST_P(BundleIconFile, IsTheFileTheInfoPlistNames)
{
    const QString bundle = home.filePath("Some.app");
    ASSERT_TRUE(writeFile(bundle + "/Contents/Info.plist", infoPlist(GetParam().entries)));
    const std::optional<QString> expected =
        GetParam().iconFile ? std::optional(bundle + "/Contents/Resources/" + *GetParam().iconFile) : std::nullopt;
    EXPECT_EQ(icons->bundleIconFile(bundle), expected);
}

const IconFileCase iconFileCases[] = {
    {"NameWithoutExtensionGetsIcns", "<key>CFBundleIconFile</key><string>AppIcon</string>", "AppIcon.icns"},
    {"NameWithExtensionStays", "<key>CFBundleIconFile</key><string>Icon.png</string>", "Icon.png"},
    {"NoName", "<key>CFBundleName</key><string>Some</string>", std::nullopt},
    {"EmptyName", "<key>CFBundleIconFile</key><string></string>", std::nullopt},
    {"NotText", "<key>CFBundleIconFile</key><integer>3</integer>", std::nullopt},
};

INSTANTIATE_TEST_SUITE_P(InfoPlists, BundleIconFile, ::testing::ValuesIn(iconFileCases),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(FileIconsTest, ImageOfABundleIsItsIconFileAndNothingElseHasOne)
{
    TempHome home;
    const std::shared_ptr<FileIcons> icons = testEnvironment().fileIcons;
    const QString bundle = home.filePath("Some.app");
    ASSERT_TRUE(
        writeFile(bundle + "/Contents/Info.plist", infoPlist("<key>CFBundleIconFile</key><string>AppIcon</string>")));
    // Without the file there is no picture yet: the views draw the generic application icon.
    EXPECT_EQ(icons->iconImage(bundle), std::nullopt);
    ASSERT_TRUE(writeFile(bundle + "/Contents/Resources/AppIcon.icns", "icns bytes"));
    EXPECT_EQ(icons->iconImage(bundle), QByteArray("icns bytes"));

    ASSERT_TRUE(writeFile(home.filePath("notes.txt"), "text"));
    ASSERT_TRUE(QDir().mkpath(home.filePath("Folder")));
    for (const QString& other : {home.filePath("notes.txt"), home.filePath("Folder"), home.filePath("Missing.app")}) {
        SCOPED_TRACE(other.toStdString());
        EXPECT_EQ(icons->iconImage(other), std::nullopt);
    }
}

class FileIconsSpecialFileTest : public ::testing::TestWithParam<SpecialFile>
{
protected:
    TempHome home;
};

// Any bundle names its icon file: a FIFO or a link to a device there must not stall the views.
TEST_P(FileIconsSpecialFileTest, IconFileThatIsNoRegularFileGivesNoImage)
{
    const QString bundle = home.filePath("Some.app");
    ASSERT_TRUE(
        writeFile(bundle + "/Contents/Info.plist", infoPlist("<key>CFBundleIconFile</key><string>AppIcon</string>")));
    ASSERT_TRUE(makeSpecialFile(GetParam(), bundle + "/Contents/Resources/AppIcon.icns"));
    const HangGuard guard(specialFileName(GetParam()));
    EXPECT_EQ(testEnvironment().fileIcons->iconImage(bundle), std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(Placed, FileIconsSpecialFileTest, ::testing::ValuesIn(allSpecialFiles),
                         [](const auto& info) { return std::string(specialFileName(info.param)); });

} // namespace
