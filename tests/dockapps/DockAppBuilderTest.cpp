/*
 * Exercises the engine that turns a host application into one Dock app per folder, using files in
 * a temporary home. The tests lay out a bundle or a host, call an engine step and read the outcome
 * back from disk. They go from choosing a path, through rewriting Info.plist and stripping signing
 * files, to a whole build and an install. Path choice depends on what already stands in the Dock
 * app directory, so the order of placing bundles and asking for paths matters. The parameterized
 * tests at the end run build and install against hosts whose symbolic links lead astray.
 */
#include "base/FilePaths.h"
#include "dockapps/CompanionError.h"
#include "dockapps/DockAppsTesting.h"
#include "model/Uuid.h"
#include "platform/PlatformError.h"
#include "platform/PropertyList.h"

#include <qcoro/qcorotask.h>
#include <QDateTime>

#include <unistd.h>

namespace {

// A key without a string value yields a visible marker, so a failed comparison says that the value
// is absent instead of stopping on an empty optional.
QString stringOf(plist_t dictionary, const char* key)
{
    return PropertyList::stringValue(dictionary, key).value_or(QStringLiteral("<missing>"));
}

QStringList keysOf(plist_t dictionary)
{
    return PropertyList::dictionaryKeys(dictionary);
}

// The order counts: the test of the six keys walks this list to predict how keys new to the host
// are appended.
const QStringList writtenKeys = {"CFBundleDisplayName", "CFBundleName",      "CFBundleIdentifier",
                                 "DockFolderID",        "OrvaneSourceStamp", "LSUIElement"};

class DockAppBuilderTest : public DockAppsTest
{
protected:
    // Works for a host as well as for a copy, since both keep the file at the same place.
    QString infoPlist(const QString& bundle) const { return bundle + "/Contents/Info.plist"; }
    // A bundle in the Dock app directory that the build would have to make way for.
    void placeBundle(const QString& path, const std::optional<QUuid>& folderID)
    {
        QByteArray entries = "<key>CFBundleIdentifier</key><string>qv.Orvane</string>";
        // Without an id the key is left out entirely, which is the state the path choice treats as
        // unowned.
        if (folderID)
            entries += "<key>DockFolderID</key><string>" + uuidText(*folderID).toUtf8() + "</string>";
        // A failed assertion here leaves only this helper; the calling test carries on and fails
        // at its own checks.
        ASSERT_TRUE(writeFile(infoPlist(path), "<plist version=\"1.0\"><dict>" + entries + "</dict></plist>"));
    }
};

TEST_F(DockAppBuilderTest, DockAppsLiveInTheUsersApplicationsFolder)
{
    EXPECT_EQ(makeEngine()->dockAppDirectoryPath(), dockAppDirectory());
}

// The path follows from the name and from who owns the bundle found there. Slash and colon each
// become a space, so "Work/Play: 2" turns into "Work Play  2", with two spaces because one already
// followed the colon.
TEST_F(DockAppBuilderTest, SameNamedFoldersGetDistinctBundles)
{
    auto engine = makeEngine();
    const DockFolder first = makeFolder("Work/Play: 2");
    DockFolder second = makeFolder("Work/Play: 2");
    const QString plain = dockAppDirectory() + "/Work Play  2.app";

    EXPECT_EQ(engine->dockAppPath(first), plain);
    placeBundle(plain, std::nullopt);
    EXPECT_EQ(engine->dockAppPath(second), plain) << "a bundle without a folder id counts as free";

    // Once the bundle carries the first folder's id, that folder keeps the plain path, while the
    // second gets the first eight characters of its own id as a suffix.
    placeBundle(plain, first.id);
    EXPECT_EQ(engine->dockAppPath(first), plain);
    EXPECT_EQ(engine->dockAppPath(second),
              dockAppDirectory() + "/Work Play  2 " + uuidText(second.id).left(8) + ".app");

    // A name of blanks leaves nothing to build a file name from, so the general name steps in.
    // Nothing stands at that path yet, hence no suffix.
    second.name = "   ";
    EXPECT_EQ(engine->dockAppPath(second), dockAppDirectory() + "/Dock Folder.app");
}

// The limit is on encoded bytes, not characters: 200 times U+00E9 is 400 bytes in UTF-8, beyond
// the 255 that common Linux file systems allow for one name.
TEST_F(DockAppBuilderTest, NameTooLongForAFileFallsBack)
{
    auto engine = makeEngine();
    const DockFolder first = makeFolder(QString(200, QChar(0x00e9)));
    const DockFolder second = makeFolder(first.name);
    EXPECT_EQ(engine->dockAppPath(first), dockAppDirectory() + "/Dock Folder.app");
    // The fallback name is shared by every overlong name, so it needs the same suffix rule as an
    // ordinary one when another folder holds it.
    placeBundle(dockAppDirectory() + "/Dock Folder.app", first.id);
    EXPECT_EQ(engine->dockAppPath(second), dockAppDirectory() + "/Dock Folder " + uuidText(second.id).left(8) + ".app");
    // The longest name that still fits keeps its own name.
    const DockFolder fitting = makeFolder(QString(242, 'a'));
    EXPECT_EQ(engine->dockAppPath(fitting), dockAppDirectory() + "/" + fitting.name + ".app");
    // Shows where 242 comes from: 242 letters, a space, eight id characters and ".app" make 255
    // bytes. A name must leave room for the suffix even while it gets none, and creating the
    // directory proves that the longest form fits.
    EXPECT_TRUE(QDir().mkpath(dockAppDirectory() + "/" + fitting.name + " 0A1B2C3D.app"));
}

// Folder names are free text, so separators, dot names and NUL must all end up as one file name
// directly inside the Dock app directory.
TEST_F(DockAppBuilderTest, NoNameLeavesTheDockAppDirectory)
{
    auto engine = makeEngine();
    for (const QString& name : {QString(".."), QString("."), QString("../../.."), QString("/"), QString("/etc/passwd"),
                                QString("..\\.."), QString(QChar(0)) + "/.."}) {
        SCOPED_TRACE(name.toStdString());
        const QString url = engine->dockAppPath(makeFolder(name));
        const QFileInfo info(url);
        EXPECT_EQ(info.absolutePath(), dockAppDirectory());
        // Cleaning a path removes dot components and doubled slashes, so an unchanged result means
        // that none were left in it.
        EXPECT_EQ(QDir::cleanPath(url), url);
        EXPECT_TRUE(info.fileName().endsWith(".app"));
    }
}

// Regression: a name holding NUL reached the bundle's names cut short at the NUL.
TEST_F(DockAppBuilderTest, NamesWithNulReachThePropertyListWhole)
{
    const QString copy = dockAppDirectory() + "/Work.app";
    installHost(BuildPaths::sampleHost(), copy);
    const DockFolder folder = makeFolder(QStringLiteral("Work") + QChar(u'\0') + QStringLiteral("Play"));

    makeEngine()->rewriteInfoPlist(copy, BuildPaths::sampleHost(), folder);

    const auto rewritten = PropertyList::readFile(infoPlist(copy));
    ASSERT_TRUE(rewritten);
    // Property-list strings are passed as C strings, which end at the first NUL. The replacement
    // character stands in for it, so the "Play" after it survives.
    const QString expected = QStringLiteral("Work\uFFFDPlay");
    EXPECT_EQ(stringOf(rewritten->get(), "CFBundleName"), expected);
    EXPECT_EQ(stringOf(rewritten->get(), "CFBundleDisplayName"), expected);
}

// Compares the copy with the untouched host, so it catches a lost or reordered key as well as a
// wrong value.
TEST_F(DockAppBuilderTest, RewriteSetsTheSixKeysAndKeepsTheRest)
{
    const QString host = BuildPaths::sampleHost();
    const QString copy = dockAppDirectory() + "/Work.app";
    installHost(host, copy);
    const auto original = PropertyList::readFile(infoPlist(host));
    ASSERT_TRUE(original && PropertyList::isDictionary(original->get()));
    // Slash and colon are replaced only in the file name, so here they must stay. The percent
    // sequences would change if the name were ever used as a format string.
    const DockFolder folder = makeFolder("Work/Play: 2 %@ %lld");

    makeEngine()->rewriteInfoPlist(copy, host, folder);

    // The raw bytes are read first because a parsed property list no longer tells which format it
    // was stored in.
    const QByteArray bytes = readFile(infoPlist(copy));
    EXPECT_TRUE(bytes.startsWith("<?xml")) << "written as XML";
    const auto rewritten = PropertyList::parse(bytes);
    ASSERT_TRUE(rewritten && PropertyList::isDictionary(rewritten->get()));
    plist_t info = rewritten->get();
    EXPECT_EQ(stringOf(info, "CFBundleDisplayName"), folder.name);
    EXPECT_EQ(stringOf(info, "CFBundleName"), folder.name);
    EXPECT_EQ(stringOf(info, "CFBundleIdentifier"), DockAppEngine::dockAppBundleIdentifier(folder.id));
    EXPECT_EQ(stringOf(info, "DockFolderID"), uuidText(folder.id));
    EXPECT_EQ(stringOf(info, "OrvaneSourceStamp"), DockAppEngine::sourceStamp(host).value());
    plist_t uiElement = plist_dict_get_item(info, "LSUIElement");
    ASSERT_TRUE(uiElement);
    ASSERT_EQ(plist_get_node_type(uiElement), PLIST_BOOLEAN);
    // Starts at the opposite of the expected value, so a read that stores nothing cannot pass as
    // false.
    uint8_t isUIElement = 1;
    plist_get_bool_val(uiElement, &isUIElement);
    EXPECT_EQ(isUIElement, 0);
    // The engine's own reader must find the id too, since that is how a bundle is later matched to
    // its folder.
    EXPECT_EQ(DockAppEngine::dockFolderID(copy), folder.id);

    // Every other key keeps its value, and the keys already there keep their order.
    const QStringList before = keysOf(original->get());
    const QStringList after = keysOf(info);
    // Keys the host already had must be overwritten in place; removing and adding them again would
    // move them to the end and fail here.
    EXPECT_EQ(after.mid(0, before.size()), before);
    QStringList added;
    // Works out the expected tail for whatever the host contains. If it already had CFBundleName,
    // for example, the other keys it lacks would follow in list order.
    for (const QString& key : writtenKeys) {
        if (!before.contains(key))
            added.append(key);
    }
    EXPECT_EQ(after.mid(before.size()), added) << "new keys follow in table order";
    for (const QString& key : before) {
        if (writtenKeys.contains(key))
            continue;
        SCOPED_TRACE(key.toStdString());
        const QByteArray name = key.toUtf8();
        EXPECT_TRUE(plist_compare_node_value(plist_dict_get_item(original->get(), name.constData()),
                                             plist_dict_get_item(info, name.constData())));
    }
}

// No bundle exists at the host path, so there is no stamp to record. The key is omitted rather
// than written with a placeholder, and the other five follow the existing key in their usual
// order.
TEST_F(DockAppBuilderTest, RewriteWithoutStampLeavesThatKeyOut)
{
    const QString copy = dockAppDirectory() + "/Work.app";
    ASSERT_TRUE(writeFile(infoPlist(copy), "<plist version=\"1.0\"><dict><key>CFBundleExecutable</key>"
                                           "<string>Orvane</string></dict></plist>"));
    makeEngine()->rewriteInfoPlist(copy, home.filePath("NoHost.app"), makeFolder("Work"));
    const auto rewritten = PropertyList::readFile(infoPlist(copy));
    ASSERT_TRUE(rewritten);
    EXPECT_EQ(keysOf(rewritten->get()), (QStringList{"CFBundleExecutable", "CFBundleDisplayName", "CFBundleName",
                                                     "CFBundleIdentifier", "DockFolderID", "LSUIElement"}));
}

// An array is a well-formed property list, so parsing succeeds and the failure comes from the
// check for a dictionary. That is why it has its own error kind, unlike unreadable or unparsable
// files.
TEST_F(DockAppBuilderTest, RewriteOfAnArrayRaisesInvalidInfoPlist)
{
    const QString copy = dockAppDirectory() + "/Work.app";
    ASSERT_TRUE(writeFile(infoPlist(copy), "<plist version=\"1.0\"><array><string>x</string></array></plist>"));
    // Caught by hand because both the kind and the text of the error are checked.
    try {
        makeEngine()->rewriteInfoPlist(copy, BuildPaths::sampleHost(), makeFolder("Work"));
        FAIL() << "an array was accepted";
    } catch (const CompanionError& error) {
        EXPECT_EQ(error.kind(), CompanionError::Kind::InvalidInfoPlist);
        EXPECT_EQ(error.description(), "Could not read Info.plist at " + infoPlist(copy) + ".");
    }
}

// Read and parse failures arrive as PlatformError and are not turned into InvalidInfoPlist.
TEST_F(DockAppBuilderTest, RewriteRaisesReadAndParseErrorsAsTheyCome)
{
    auto engine = makeEngine();
    const QString copy = dockAppDirectory() + "/Work.app";
    try {
        engine->rewriteInfoPlist(copy, BuildPaths::sampleHost(), makeFolder("Work"));
        FAIL() << "a missing Info.plist was accepted";
    } catch (const PlatformError& error) {
        EXPECT_TRUE(error.description().startsWith(infoPlist(copy) + ": ")) << error.description().toStdString();
    }
    // With a file now in place, the same call gets past reading and fails at parsing.
    ASSERT_TRUE(writeFile(infoPlist(copy), "not a property list"));
    EXPECT_THROW(engine->rewriteInfoPlist(copy, BuildPaths::sampleHost(), makeFolder("Work")), PlatformError);
}

// Writing through the link would change a file outside the bundle. The rewrite must put a regular
// file where the link was.
TEST_F(DockAppBuilderTest, RewriteReplacesALinkedInfoPlistInsteadOfItsTarget)
{
    const QString outside = home.filePath("outside/Info.plist");
    const QByteArray outsideBytes = "<plist version=\"1.0\"><dict><key>Keep</key><string>me</string></dict></plist>";
    ASSERT_TRUE(writeFile(outside, outsideBytes));
    const QString copy = dockAppDirectory() + "/Work.app";
    ASSERT_TRUE(QDir().mkpath(copy + "/Contents"));
    ASSERT_TRUE(QFile::link(outside, infoPlist(copy)));

    const DockFolder folder = makeFolder("Work");
    makeEngine()->rewriteInfoPlist(copy, BuildPaths::sampleHost(), folder);
    EXPECT_EQ(readFile(outside), outsideBytes);
    EXPECT_FALSE(QFileInfo(infoPlist(copy)).isSymLink());
    EXPECT_EQ(DockAppEngine::dockFolderID(copy), folder.id);
    // The key exists only in the link's target, so finding it here shows that the old content was
    // read through the link before the link was replaced.
    EXPECT_EQ(stringOf(PropertyList::readFile(infoPlist(copy))->get(), "Keep"), "me");
}

// Here a parent directory is the link, so replacing the last path component would still act
// outside the bundle. Both steps must refuse, and the two outside files must keep their bytes.
TEST_F(DockAppBuilderTest, LinkedContentsIsNeitherWrittenNorStrippedThrough)
{
    const QString outside = home.filePath("outside/Contents");
    const QByteArray outsideBytes = "<plist version=\"1.0\"><dict/></plist>";
    ASSERT_TRUE(writeFile(outside + "/Info.plist", outsideBytes));
    ASSERT_TRUE(writeFile(outside + "/_CodeSignature/CodeResources", "seal"));
    const QString copy = dockAppDirectory() + "/Work.app";
    ASSERT_TRUE(QDir().mkpath(copy));
    ASSERT_TRUE(QFile::link(outside, copy + "/Contents"));

    auto engine = makeEngine();
    EXPECT_THROW(engine->rewriteInfoPlist(copy, BuildPaths::sampleHost(), makeFolder("Work")), PlatformError);
    EXPECT_THROW(engine->stripSigningArtifacts(copy), PlatformError);
    EXPECT_EQ(readFile(outside + "/Info.plist"), outsideBytes);
    EXPECT_EQ(readFile(outside + "/_CodeSignature/CodeResources"), "seal");
}

TEST_F(DockAppBuilderTest, StrippingRemovesTheArtefactsOnly)
{
    const QString copy = dockAppDirectory() + "/Work.app";
    const QString outside = home.filePath("outside");
    ASSERT_TRUE(writeFile(outside + "/receipt", "someone else's"));
    ASSERT_TRUE(writeFile(copy + "/Contents/_CodeSignature/CodeResources", "seal"));
    // A link carrying an artefact's name: the link itself has to go, while the directory it points
    // to stays whole.
    ASSERT_TRUE(QFile::link(outside, copy + "/Contents/_MASReceipt"));
    ASSERT_TRUE(writeFile(copy + "/Contents/embedded.provisionprofile", "profile"));
    // The same name one level deeper must survive, because only direct children of Contents count
    // as artefacts.
    ASSERT_TRUE(writeFile(copy + "/Contents/MacOS/_CodeSignature", "not an artefact here"));
    ASSERT_TRUE(writeFile(infoPlist(copy), "<plist/>"));

    auto engine = makeEngine();
    engine->stripSigningArtifacts(copy);
    // Hidden and system entries are listed as well, so a leftover dot file or dangling link would
    // show up.
    EXPECT_EQ(QDir(copy + "/Contents").entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System),
              (QStringList{"Info.plist", "MacOS"}));
    EXPECT_EQ(readFile(outside + "/receipt"), "someone else's");
    EXPECT_TRUE(QFileInfo::exists(copy + "/Contents/MacOS/_CodeSignature"));

    EXPECT_NO_THROW(engine->stripSigningArtifacts(copy)) << "absent artefacts are no failure";
}

// Runs the complete build once and checks the joint result: identity, stripped files, unchanged
// executable, and a signature that verifies after all the edits.
TEST_F(DockAppBuilderTest, BuildMakesASignedDockAppFromTheHost)
{
    const QString host = home.filePath("Host/Orvane.app");
    installHost(BuildPaths::sampleHost(), host);
    ASSERT_TRUE(writeFile(host + "/Contents/_MASReceipt/receipt", "receipt"));
    ASSERT_TRUE(writeFile(host + "/Contents/embedded.provisionprofile", "profile"));
    auto engine = makeEngine();
    const DockFolder folder = makeFolder("Work");
    const QString target = engine->dockAppPath(folder);
    ASSERT_TRUE(QDir().mkpath(dockAppDirectory()));

    engine->buildDockApp(target, host, folder);

    EXPECT_EQ(DockAppEngine::dockFolderID(target), folder.id);
    EXPECT_FALSE(QFileInfo::exists(target + "/Contents/_MASReceipt"));
    EXPECT_FALSE(QFileInfo::exists(target + "/Contents/embedded.provisionprofile"));
    const QString executable = target + "/Contents/MacOS/Orvane";
    EXPECT_TRUE(QFileInfo(executable).isExecutable());
    EXPECT_EQ(readFile(executable), readFile(host + "/Contents/MacOS/Orvane"));
    EXPECT_EQ(signingToolError({"--verify", "--deep", "--strict", target}), QString());
    const SigningReport report = engine->readSigningDetails(target);
    // The signature must name the folder's identifier, the same one that the rewrite puts into
    // Info.plist.
    EXPECT_EQ(report.identifier(), DockAppEngine::dockAppBundleIdentifier(folder.id));
    EXPECT_TRUE(report.isAdHoc());
    // No file matching this pattern may remain in the temporary directory once the build is done.
    EXPECT_EQ(QDir(home.filePath("tmp")).entryList({"OVProxyEnt-*"}, QDir::Files), QStringList());
}

TEST_F(DockAppBuilderTest, BuildStopsAtTheFirstFailure)
{
    auto engine = makeEngine();
    const DockFolder folder = makeFolder("Work");
    const QString target = dockAppDirectory() + "/Work.app";
    // Something already stands at the target, so the build must throw. The unchanged bytes checked
    // below show that no later step touched it.
    ASSERT_TRUE(writeFile(target + "/Contents/Info.plist", "<plist/>"));
    EXPECT_THROW(engine->buildDockApp(target, BuildPaths::sampleHost(), folder), PlatformError);
    EXPECT_EQ(readFile(target + "/Contents/Info.plist"), "<plist/>");
}

struct LeavingLinkCase
{
    // Becomes part of the test's name, so it must be unique and made of letters, digits or
    // underscores.
    const char* name;
    // Links made inside the host bundle, relative to it; a target replaces whatever stood there.
    QList<std::pair<QString, QString>> links;
    QString reported; // the link the error names
    QString how;      // how the error says it leaves
};

// GoogleTest finds this by argument type and prints the case name instead of the raw bytes of the
// struct.
void PrintTo(const LeavingLinkCase& c, std::ostream* out)
{
    *out << c.name;
}

class DockAppBuilderLinkTest : public DockAppBuilderTest, public ::testing::WithParamInterface<LeavingLinkCase>
{
protected:
    // Installs the sample host at the given path and then puts the case's links into it. Returns
    // the same path, so callers can set up and name the host in one line.
    QString hostWithLinks(const QString& host)
    {
        installHost(BuildPaths::sampleHost(), host);
        // Lies beside the bundle as the target of the chain case, and leaves a file in the home if
        // it ever runs.
        writeFile(QFileInfo(host).absolutePath() + "/run.sh", "#!/bin/sh\ntouch \"$HOME/ran\"\n");
        for (const auto& [path, target] : GetParam().links) {
            QDir().mkpath(QFileInfo(host + u'/' + path).absolutePath());
            // Creating a link fails where a file already exists, so the original, such as the real
            // executable, is removed first.
            QFile::remove(host + u'/' + path);
            EXPECT_TRUE(QFile::link(target, host + u'/' + path)) << path.toStdString();
        }
        return host;
    }

    QString expectedError(const QString& host) const
    {
        return "The application at " + host + " cannot be copied because its symbolic link " + GetParam().reported +
               " leads " + GetParam().how + ".";
    }
};

// Regression: the copy kept a chain of links that led out of the host, so a Dock app whose executable
// was such a link ran a script from outside its bundle.
TEST_P(DockAppBuilderLinkTest, BuildCopiesNothingOfAHostWhoseLinksLeaveIt)
{
    const QString host = hostWithLinks(home.filePath("Host/Orvane.app"));
    auto engine = makeEngine();
    const QString target = dockAppDirectory() + "/Work.app";
    ASSERT_TRUE(QDir().mkpath(dockAppDirectory()));
    try {
        engine->buildDockApp(target, host, makeFolder("Work"));
        // Records the failure without leaving the test, so the check that no partial copy was left
        // still runs.
        ADD_FAILURE() << "built";
    } catch (const PlatformError& error) {
        EXPECT_EQ(error.description(), expectedError(host));
    }
    EXPECT_FALSE(somethingExistsAt(target));
}

// Even when the signer lets such a host pass, the install fails with that error and leaves nothing.
TEST_P(DockAppBuilderLinkTest, InstallFailsClearlyWhenTheSignerLetsSuchAHostPass)
{
    const QString host = hostWithLinks(siblingHost());
    // This script reports success whatever it is asked, so a signature check cannot be what stops
    // the install; the link check has to.
    signingTool = writeScript("lenient", "exit 0\n");
    auto engine = makeEngine();
    const DockFolder folder = makeFolder("Work");
    // A failure that waitFor would not see end its wait: the store catches at its edge the same way.
    std::optional<QString> failure;
    // The coroutine reaches its captures through this lambda object, so the lambda is kept in a
    // named variable that outlives the wait.
    const auto install = [&]() -> QCoro::Task<> {
        try {
            co_await engine->installDockApp(folder, [] { return true; });
        } catch (const DescribedError& error) {
            failure = error.description();
        }
    };
    QCoro::waitFor(install());
    // An install that wrongly succeeds leaves this empty, which fails the comparison too.
    EXPECT_EQ(failure, expectedError(host));
    EXPECT_FALSE(somethingExistsAt(engine->dockAppPath(folder)));
    EXPECT_FALSE(somethingExistsAt(home.filePath("ran")));
}

// In the chain case, "up" in MacOS leads to Contents, the next "up" to the bundle itself, and ".."
// to the directory around it, where run.sh lies. Shortened as plain text, the target would seem to
// stay inside MacOS, so links must be followed step by step. Both "up" links stay inside, hence
// the executable is the one reported.
const LeavingLinkCase leavingLinkCases[] = {
    {"ExecutableAtTheEndOfAChain",
     {{"Contents/MacOS/up", ".."}, {"Contents/up", ".."}, {"Contents/MacOS/Orvane", "up/up/../run.sh"}},
     "Contents/MacOS/Orvane",
     "outside the application"},
    {"AbsoluteLink", {{"Contents/Resources/data", "/etc"}}, "Contents/Resources/data", "outside the application"},
    {"LinkToItself", {{"Contents/Resources/self", "self"}}, "Contents/Resources/self", "round in a loop"},
};

// Each case runs through both link tests and appears under its own name, for example ending in
// "/AbsoluteLink".
INSTANTIATE_TEST_SUITE_P(Hosts, DockAppBuilderLinkTest, ::testing::ValuesIn(leavingLinkCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
