#include "platform/CompanionEnvironment.h"
#include "support/TempHome.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

// One Qt application for the whole test process; the core needs no widgets.
int main(int argc, char** argv)
{
    // No test reaches the user's own library, Dock or defaults: the real services are refused, and whatever
    // a test builds without a home of its own lands in this one.
    CompanionEnvironment::forbidProduction();
    const TempHome programHome(TempHome::Scope::Program);
    // The sample host and other windowed children the tests start draw offscreen.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QCoreApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Orvane"));
    QCoreApplication::setApplicationName(QStringLiteral("Orvane Companion Tests"));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
