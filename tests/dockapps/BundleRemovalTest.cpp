/*
 * Checks that removing a bundle deletes the item at the given path and nothing its links point to.
 * SetUp builds a bundle holding one link to an outside folder and one to an outside file, and each
 * test then removes a link, a bundle, a plain file or a missing path.
 */
#include "dockapps/BundleRemoval.h"

#include "support/TempHome.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// An ASSERT needs a void function and leaves only this helper, so the calling test carries on
// after a failure here.
void makeLink(const QString& target, const QString& link)
{
    ASSERT_EQ(symlink(QFile::encodeName(target).constData(), QFile::encodeName(link).constData()), 0);
}

class BundleRemovalTest : public ::testing::Test
{
protected:
    // A bundle with a link that leads out of it.
    void SetUp() override
    {
        source = home.filePath("Host.app");
        outside = home.filePath("outside");
        ASSERT_TRUE(writeFile(outside + "/secret.txt", "keep me"));
        ASSERT_TRUE(writeFile(source + "/Contents/Info.plist", "<plist/>"));
        ASSERT_TRUE(writeFile(source + "/Contents/Resources/inside.txt", "inside"));
        makeLink(outside, source + "/Contents/Resources/outsideDirectory");
        makeLink(outside + "/secret.txt", source + "/Contents/Resources/outsideFile");
    }

    TempHome home;
    QString source;
    QString outside;
};

TEST_F(BundleRemovalTest, RemovalNeverFollowsLinks)
{
    const QString linkToBundle = home.filePath("Alias.app");
    makeLink(source, linkToBundle);
    QString error;
    ASSERT_TRUE(removeBundle(linkToBundle, &error)) << error.toStdString();
    EXPECT_FALSE(QFileInfo(linkToBundle).isSymLink());
    EXPECT_TRUE(QFileInfo::exists(source + "/Contents/Info.plist"));

    ASSERT_TRUE(removeBundle(source, &error)) << error.toStdString();
    EXPECT_FALSE(QFileInfo::exists(source));
    // exists() follows links and is false for a dangling one, so isSymLink() is needed to show
    // that nothing is left at the path.
    EXPECT_FALSE(QFileInfo(source).isSymLink());
    EXPECT_EQ(readFile(outside + "/secret.txt"), "keep me");
}

TEST_F(BundleRemovalTest, RemovingNothingFails)
{
    const QString missing = home.filePath("Missing.app");
    QString error;
    EXPECT_FALSE(removeBundle(missing, &error));
    // The message is the path followed by the system's text for the error.
    EXPECT_EQ(error, missing + ": No such file or directory");
}

TEST_F(BundleRemovalTest, RemovesAPlainFile)
{
    const QString file = home.filePath("Plain.app");
    ASSERT_TRUE(writeFile(file, "not a bundle"));
    EXPECT_TRUE(removeBundle(file));
    EXPECT_FALSE(QFileInfo::exists(file));
}

} // namespace
