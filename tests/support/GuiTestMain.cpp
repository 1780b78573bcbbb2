#include "platform/CompanionEnvironment.h"
#include "support/TempHome.h"

#include <QApplication>

#include <gtest/gtest.h>

// One widgets application for the whole test process, on the offscreen platform.
int main(int argc, char** argv)
{
    // No test reaches the user's own library, Dock or defaults (see TestMain.cpp).
    CompanionEnvironment::forbidProduction();
    const TempHome programHome(TempHome::Scope::Program);
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Orvane"));
    QApplication::setApplicationName(QStringLiteral("Orvane Companion Tests"));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
