// The name of the command that shows a file in the file manager, per system.
#include "ui/kit/FileManagerWording.h"

#include <gtest/gtest.h>

TEST(FileManagerWordingTest, EachSystemNamesItsOwnFileManager)
{
    using FileManagerWording::System;
    EXPECT_EQ(FileManagerWording::showInFileManager(System::MacOS), QStringLiteral("Reveal in Finder"));
    EXPECT_EQ(FileManagerWording::showInFileManager(System::Other), QStringLiteral("Show in Files"));
#ifdef Q_OS_MACOS
    EXPECT_EQ(FileManagerWording::current(), System::MacOS);
#else
    EXPECT_EQ(FileManagerWording::current(), System::Other);
    EXPECT_EQ(FileManagerWording::showInFileManager(), QStringLiteral("Show in Files"));
#endif
}
