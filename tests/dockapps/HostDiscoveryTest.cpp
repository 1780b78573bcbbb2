#include "dockapps/CompanionError.h"
#include "dockapps/DockAppsTesting.h"
#include "platform/PlatformError.h"
#include "store/CompanionStore.h"
#include "support/NonRegularFiles.h"

#include <QSet>

namespace {

const QString prefix = QStringLiteral("Orvane Companion requires a signed Orvane app. ");
const QString wrongTeam = QStringLiteral("The Orvane app is not signed by the expected developer team.");
const QString wrongIdentifier = QStringLiteral("The Orvane app has an unexpected bundle identifier.");

QString locateFailure(const DockAppEngine& engine)
{
    try {
        const QString found = engine.locateOrvaneAppPath();
        ADD_FAILURE() << "located " << found.toStdString();
    } catch (const CompanionError& error) {
        return error.description();
    }
    return {};
}

// A host whose seal no longer matches its files.
void tamper(const QString& host)
{
    ASSERT_TRUE(writeFile(host + "/Contents/Resources/added.txt", "not sealed"));
}

class HostDiscoveryTest : public DockAppsTest
{
protected:
    // A host installed outside the temporary home would take part in every search.
    bool systemHostPresent(const DockAppEngine& engine) const
    {
        const auto reported = engine.environment().workspace->urlForApplication(engine.orvaneBundleIdentifier(), {});
        return QFileInfo::exists(QStringLiteral("/Applications/Orvane.app")) ||
               (reported && !reported->startsWith(home.path()));
    }

    ScopedVariable trust{"OVC_CODESIGN_TRUST_DIR", BuildPaths::bothTeamsTrustDirectory()};
};

TEST_F(HostDiscoveryTest, CandidatesComeInOrderWithoutDuplicates)
{
    installHost(BuildPaths::sampleHost(), home.filePath("Applications/Tools/Orvane.app"));
    auto engine = makeEngine();
    if (systemHostPresent(*engine))
        GTEST_SKIP() << "a host application is installed on this machine";
    EXPECT_EQ(engine->orvaneCandidatePaths(), (QStringList{siblingHost(), "/Applications/Orvane.app", userHost(),
                                                           home.filePath("Applications/Tools/Orvane.app")}));

    // The workspace reports the same bundle as the home candidate: it is listed once.
    installHost(BuildPaths::sampleHost(), userHost());
    EXPECT_EQ(engine->orvaneCandidatePaths(), (QStringList{siblingHost(), "/Applications/Orvane.app", userHost()}));
}

// The Dock apps are copies of the host: a host in their folder is never looked for, nor are its neighbours
// read, while one in any other folder of the applications folder still is.
TEST_F(HostDiscoveryTest, TheDockAppsFolderIsNeverSearchedForTheHost)
{
    installHost(BuildPaths::sampleHost(), dockAppDirectory() + "/Orvane.app");
    auto engine = makeEngine();
    if (systemHostPresent(*engine))
        GTEST_SKIP() << "a host application is installed on this machine";
    const QStringList fixed{siblingHost(), "/Applications/Orvane.app", userHost()};
    EXPECT_EQ(engine->orvaneCandidatePaths(), fixed);
    EXPECT_EQ(engine->installedOrvanePath(), std::nullopt);

    installHost(BuildPaths::sampleHost(), home.filePath("Applications/Tools/Orvane.app"));
    EXPECT_EQ(engine->orvaneCandidatePaths(), fixed + QStringList{home.filePath("Applications/Tools/Orvane.app")});
}

TEST_F(HostDiscoveryTest, DuplicatesAreFoundByStandardizedPath)
{
    // The program's bundle in ~/Applications, named through "." and "..": its sibling is the home candidate.
    ASSERT_TRUE(QDir().mkpath(home.filePath("Applications/Other")));
    CompanionEnvironment environment = this->environment();
    environment.mainBundle =
        std::make_shared<PlistMainBundle>(home.filePath("Applications/./Other/../Orvane Companion.app"));
    DockAppEngine engine(environment);
    const QStringList candidates = engine.orvaneCandidatePaths();
    ASSERT_GE(candidates.size(), 2);
    EXPECT_EQ(QDir::cleanPath(candidates[0]), userHost());
    EXPECT_EQ(candidates[1], "/Applications/Orvane.app");
    QSet<QString> standardized;
    for (const QString& candidate : candidates)
        standardized.insert(QDir::cleanPath(candidate));
    EXPECT_EQ(standardized.size(), candidates.size());
}

TEST_F(HostDiscoveryTest, PresenceCountsAnythingAtACandidate)
{
    auto engine = makeEngine();
    if (systemHostPresent(*engine))
        GTEST_SKIP() << "a host application is installed on this machine";
    EXPECT_FALSE(engine->installedOrvanePath().has_value());
    EXPECT_EQ(engine->installedOrvanePath(), std::nullopt);

    ASSERT_TRUE(writeFile(userHost(), "a plain file"));
    EXPECT_TRUE(engine->installedOrvanePath().has_value());
    EXPECT_EQ(engine->installedOrvanePath(), userHost());

    installHost(BuildPaths::sampleHost(), siblingHost());
    EXPECT_EQ(engine->installedOrvanePath(), siblingHost());
}

TEST_F(HostDiscoveryTest, NoCandidateListsEveryPath)
{
    auto engine = makeEngine();
    if (systemHostPresent(*engine))
        GTEST_SKIP() << "a host application is installed on this machine";
    EXPECT_EQ(locateFailure(*engine), "Orvane was not found at " + siblingHost() + ", /Applications/Orvane.app, " +
                                          userHost() + ". Install Orvane first.");
}

TEST_F(HostDiscoveryTest, PlainFileHasAnUnexpectedIdentifier)
{
    ASSERT_TRUE(writeFile(userHost(), "a plain file"));
    auto engine = makeEngine();
    if (systemHostPresent(*engine))
        GTEST_SKIP() << "a host application is installed on this machine";
    EXPECT_EQ(locateFailure(*engine), prefix + userHost() + ": " + wrongIdentifier);
}

// Regression: each line repeated the message's own prefix ("… requires a signed Orvane app. <path>: … requires
// a signed Orvane app. …"); the message says it once, and each line carries its candidate's reason.
TEST_F(HostDiscoveryTest, TwoFailuresGiveTwoLinesInCandidateOrder)
{
    ASSERT_TRUE(writeFile(siblingHost() + "/Contents/Info.plist", "<plist version=\"1.0\"><dict><key>CFBundleIdentifier"
                                                                  "</key><string>qv.Other</string></dict></plist>"));
    installHost(BuildPaths::otherTeamSignedHost(), userHost());
    auto engine = makeEngine();
    if (systemHostPresent(*engine))
        GTEST_SKIP() << "a host application is installed on this machine";
    const QString message = locateFailure(*engine);
    EXPECT_EQ(message, prefix + siblingHost() + ": " + wrongIdentifier + "\n" + userHost() + ": " + wrongTeam);
    EXPECT_EQ(message.count(prefix), 1);
}

TEST_F(HostDiscoveryTest, FailedVerificationCarriesTheToolsMessage)
{
    installHost(BuildPaths::teamSignedHost(), userHost());
    tamper(userHost());
    const QString toolError = signingToolError({"--verify", "--deep", "--strict", userHost()});
    ASSERT_FALSE(toolError.isEmpty());
    auto engine = makeEngine();
    if (systemHostPresent(*engine))
        GTEST_SKIP() << "a host application is installed on this machine";
    // The tool ends its text with a line break; the message does not.
    ASSERT_TRUE(toolError.endsWith(u'\n'));
    EXPECT_EQ(locateFailure(*engine), prefix + userHost() + ": " + toolError.chopped(1));
}

TEST_F(HostDiscoveryTest, OtherTeamAndAdHocFailTheTeamCheck)
{
    auto engine = makeEngine();
    for (const QString& host : {BuildPaths::otherTeamSignedHost(), BuildPaths::sampleHost()}) {
        SCOPED_TRACE(host.toStdString());
        try {
            engine->validateOrvaneApp(host, true);
            ADD_FAILURE() << "validated";
        } catch (const CompanionError& error) {
            EXPECT_EQ(error.kind(), CompanionError::Kind::InvalidOrvaneApp);
            EXPECT_EQ(error.description(), prefix + wrongTeam);
        }
        EXPECT_NO_THROW(engine->validateOrvaneApp(host, false));
    }
    EXPECT_NO_THROW(engine->validateOrvaneApp(BuildPaths::teamSignedHost(), true));
}

TEST_F(HostDiscoveryTest, SiblingIsAcceptedWithoutTeamCheckAndComesFirst)
{
    installHost(BuildPaths::otherTeamSignedHost(), siblingHost());
    installHost(BuildPaths::teamSignedHost(), userHost());
    auto engine = makeEngine();
    EXPECT_EQ(engine->locateOrvaneAppPath(), siblingHost());
}

TEST_F(HostDiscoveryTest, LaterValidCandidateWinsOverEarlierFailures)
{
    installHost(BuildPaths::teamSignedHost(), siblingHost());
    tamper(siblingHost());
    installHost(BuildPaths::teamSignedHost(), userHost());
    auto engine = makeEngine();
    EXPECT_EQ(engine->locateOrvaneAppPath(), userHost());
}

TEST_F(HostDiscoveryTest, WorkspaceCandidateIsSearchedLast)
{
    const QString elsewhere = home.filePath("Applications/Tools/Orvane.app");
    installHost(BuildPaths::teamSignedHost(), elsewhere);
    auto engine = makeEngine();
    if (systemHostPresent(*engine))
        GTEST_SKIP() << "a host application is installed on this machine";
    EXPECT_EQ(engine->locateOrvaneAppPath(), elsewhere);
}

// The team and the identifier are read as whole fields of the report; how a report is taken apart is
// tested with the report's parser (tests/platform/SigningReportTest.cpp).
TEST_F(HostDiscoveryTest, TeamAndIdentifierAreWholeFieldsOfTheReport)
{
    const QString team = environment().settings.expectedTeamIdentifier;
    ASSERT_EQ(team.size(), 10);
    const QString expectedLines = "Identifier=qv.Orvane\nFormat=app bundle\nTeamIdentifier=" + team + "\n";
    struct Case
    {
        const char* label;
        QString report;
        QString failure; // empty: valid
    };
    const Case cases[] = {
        {"the team's signature", "Executable=/x/Orvane.app/Contents/MacOS/Orvane\n" + expectedLines, {}},
        {"a longer identifier", "Identifier=qv.Orvane.evil\nTeamIdentifier=" + team + "\n",
         "The Orvane app has an unexpected signing identifier."},
        {"a longer team", "Identifier=qv.Orvane\nTeamIdentifier=" + team + "X\n", wrongTeam},
        {"the team only inside the path",
         "Executable=/TeamIdentifier=" + team +
             "/Orvane.app/Contents/MacOS/Orvane\nIdentifier=qv.Orvane\n"
             "TeamIdentifier=not set\n",
         wrongTeam},
        {"a field twice", expectedLines + "Identifier=qv.Orvane\n", wrongTeam},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const QString report = home.filePath(QString("report%1.txt").arg(index));
        ASSERT_TRUE(writeFile(report, c.report.toUtf8()));
        CompanionEnvironment environment = this->environment();
        environment.codeSigner = std::make_shared<ToolCodeSigner>(
            writeScript(QString("report%1").arg(index++),
                        "[ \"$1\" = -dvvv ] && cat '" + QFile::encodeName(report) + "' >&2\nexit 0\n"));
        const DockAppEngine engine(environment);
        try {
            engine.validateOrvaneApp(BuildPaths::sampleHost(), true);
            EXPECT_TRUE(c.failure.isEmpty()) << "validated";
        } catch (const CompanionError& error) {
            EXPECT_EQ(error.description(), prefix + c.failure);
        }
    }
}

// Regression: the team check searched the report's text for "TeamIdentifier=<team>", and the signing tool
// prints the bundle's path raw, so an ad hoc host unpacked under a folder of that name passed as the team's.
TEST_F(HostDiscoveryTest, TeamNamedInTheHostsPathFailsTheTeamCheck)
{
    const QString team = environment().settings.expectedTeamIdentifier;
    for (const QString& folder : {"TeamIdentifier=" + team, "x\nTeamIdentifier=" + team + "\nIdentifier=qv.Orvane\n"}) {
        SCOPED_TRACE(folder.toStdString());
        const QString host = home.filePath(folder + "/Orvane.app");
        installHost(BuildPaths::sampleHost(), host);
        auto engine = makeEngine();
        EXPECT_NO_THROW(engine->verifyCodeSignature(host));
        try {
            engine->validateOrvaneApp(host, true);
            ADD_FAILURE() << "validated";
        } catch (const CompanionError& error) {
            EXPECT_EQ(error.description(), prefix + wrongTeam);
        }
    }
}

TEST_F(HostDiscoveryTest, ToolFailuresCarryItsErrorOutput)
{
    signingTool = writeScript("failing", "printf 'seal broken' >&2\nprintf 'ignored' \nexit 3\n");
    auto engine = makeEngine();
    for (const auto& call : {std::function([&] { engine->verifyCodeSignature(BuildPaths::sampleHost()); }),
                             std::function([&] { engine->readSigningDetails(BuildPaths::sampleHost()); })}) {
        try {
            call();
            ADD_FAILURE() << "the tool's failure was not raised";
        } catch (const CompanionError& error) {
            EXPECT_EQ(error.kind(), CompanionError::Kind::InvalidOrvaneApp);
            EXPECT_EQ(error.text(), "seal broken");
        }
    }

    signingTool = writeScript("garbled", "printf 'bad \\377\\376 bytes' >&2\nexit 1\n");
    try {
        makeEngine()->verifyCodeSignature(BuildPaths::sampleHost());
        ADD_FAILURE() << "the tool's failure was not raised";
    } catch (const CompanionError& error) {
        EXPECT_EQ(error.description(), prefix);
    }
}

TEST_F(HostDiscoveryTest, ToolThatCannotStartRaisesTheStartError)
{
    signingTool = home.filePath("missing/codesign");
    installHost(BuildPaths::teamSignedHost(), userHost());
    auto engine = makeEngine();
    try {
        engine->verifyCodeSignature(userHost());
        ADD_FAILURE() << "started a missing tool";
    } catch (const CompanionError&) {
        ADD_FAILURE() << "the start error came as a Dock-app error";
    } catch (const PlatformError& error) {
        EXPECT_FALSE(error.description().isEmpty());
        if (!systemHostPresent(*engine)) {
            EXPECT_EQ(locateFailure(*engine), prefix + userHost() + ": " + error.description());
        }
    }
}

// Regression: the program's bundle carried no trust store, so a host signed by the maker's team never
// passed outside the sibling location.
TEST_F(HostDiscoveryTest, TeamSignedHostPassesWithTheShippedTrustStore)
{
    // A build given only the real team's public key cannot sign a copy for it.
    if (!QFileInfo::exists(BuildPaths::shippedTeamSignedHost()))
        GTEST_SKIP() << "no team-signed host in this build";
    qunsetenv("OVC_CODESIGN_TRUST_DIR");
    installHost(BuildPaths::shippedTeamSignedHost(), userHost());
    auto engine = makeEngine();
    if (systemHostPresent(*engine))
        GTEST_SKIP() << "a host application is installed on this machine";
    EXPECT_EQ(engine->locateOrvaneAppPath(), userHost());
}

class HostLookUpSpecialFileTest : public HostDiscoveryTest, public ::testing::WithParamInterface<SpecialFile>
{};

// Regression: at start the host is looked up in every bundle under ~/Applications, Dock apps included, and
// a FIFO for one bundle's Info.plist hung the program before its window appeared (a link to /dev/zero
// crashed it).
TEST_P(HostLookUpSpecialFileTest, StoreStartsWhateverStandsForABundlesInfoPlist)
{
    for (const QString& bundle :
         {home.filePath("Applications/Placed.app"), home.filePath("Applications/Tools/Placed.app"),
          dockAppDirectory() + "/Placed.app", userHost()})
        ASSERT_TRUE(makeSpecialFile(GetParam(), bundle + "/Contents/Info.plist"));
    const HangGuard guard(specialFileName(GetParam()));
    auto engine = makeEngine();
    if (systemHostPresent(*engine))
        GTEST_SKIP() << "a host application is installed on this machine";

    const CompanionStore store(environment());
    EXPECT_EQ(store.folders().size(), 1);
    EXPECT_TRUE(store.isOrvaneInstalled());
    EXPECT_TRUE(engine->installedDockAppPaths().isEmpty());
    EXPECT_EQ(locateFailure(*engine), prefix + userHost() + ": " + wrongIdentifier);
    // The rebuilds and the update check the start queued run and end as well.
    waitUntil([] { return false; }, 300);
}

INSTANTIATE_TEST_SUITE_P(Placed, HostLookUpSpecialFileTest, ::testing::ValuesIn(allSpecialFiles),
                         [](const auto& info) { return std::string(specialFileName(info.param)); });

} // namespace
