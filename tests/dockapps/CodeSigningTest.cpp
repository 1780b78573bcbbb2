/*
 * Checks how the engine signs a bundle: the command line it passes, the temporary entitlements
 * file it writes, and the errors it raises. Small shell scripts stand in for the signing tool and
 * either record their arguments or fail in a chosen way; the last test uses the real tool. Each
 * test sets signingTool before it makes the engine. Nearly all then look in the temporary
 * directory, because the entitlements file must be gone whether signing worked or not.
 */
#include "dockapps/CompanionError.h"
#include "dockapps/DockAppsTesting.h"
#include "platform/PlatformError.h"

#include <QRegularExpression>

namespace {

const QByteArray emptyEntitlements =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
    "<plist version=\"1.0\"><dict/></plist>";

class CodeSigningTest : public DockAppsTest
{
protected:
    QString temporaryDirectory() const { return home.filePath("tmp"); }
    QStringList leftoverEntitlements() const
    {
        // Hidden files are listed too, so a leftover whose name matches is found even if it is
        // marked hidden.
        return QDir(temporaryDirectory()).entryList({"OVProxyEnt-*"}, QDir::Files | QDir::Hidden);
    }
    // A signing tool that records its arguments, one per line, and the entitlements it was given.
    QString recordingTool()
    {
        // The argument count is written first, then the arguments, and later calls append to the
        // same log. The sixth argument is the entitlements path; its content is copied while the
        // tool runs, because the file is deleted before signing returns.
        return writeScript("record", "log=\"" + QFile::encodeName(home.filePath("calls")) +
                                         "\"\n"
                                         "echo \"$#\" >> \"$log\"\n"
                                         "for argument in \"$@\"; do echo \"$argument\" >> \"$log\"; done\n"
                                         "cat \"$6\" > \"" +
                                         QFile::encodeName(home.filePath("entitlements")) + "\"\n");
    }
    QStringList recordedCalls() const
    {
        return QString::fromUtf8(readFile(home.filePath("calls"))).split('\n', Qt::SkipEmptyParts);
    }
    // Returns the description of the signing error. Success is recorded as a failure and gives an
    // empty string, and an exception of another type passes through and fails the test.
    QString signingFailure(const QString& bundle)
    {
        try {
            makeEngine()->signDockApp(bundle);
            ADD_FAILURE() << "signing succeeded";
        } catch (const CompanionError& error) {
            EXPECT_EQ(error.kind(), CompanionError::Kind::SigningFailed);
            return error.description();
        }
        return {};
    }
};

TEST(EntitlementsTextTest, IsTheEmptyDictionaryIn178Characters)
{
    EXPECT_EQ(emptyEntitlements.size(), 178);
    // Three lines with two breaks, so the text has no line break at its end.
    EXPECT_EQ(emptyEntitlements.count('\n'), 2);
}

TEST_F(CodeSigningTest, PassesSevenArgumentsWithTheBundleLast)
{
    signingTool = recordingTool();
    // The space and the "-sign" after it would show up as an extra argument if the path were ever
    // split or joined into one command line.
    const QString bundle = home.filePath("Applications/Orvane/Work -sign.app");
    ASSERT_TRUE(QDir().mkpath(bundle));
    auto engine = makeEngine();
    engine->signDockApp(bundle);
    engine->signDockApp(bundle);

    const QStringList calls = recordedCalls();
    ASSERT_EQ(calls.size(), 16);
    const QRegularExpression entitlementsName(
        "^OVProxyEnt-[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\.plist$");
    QStringList entitlementsFiles;
    for (int call = 0; call < 2; ++call) {
        const QStringList arguments = calls.mid(call * 8, 8);
        EXPECT_EQ(arguments[0], "7");
        // A "-" as the signing identity asks for an ad-hoc signature.
        EXPECT_EQ(arguments.mid(1, 5), (QStringList{"--force", "--deep", "--sign", "-", "--entitlements"}));
        EXPECT_EQ(QFileInfo(arguments[6]).absolutePath(), temporaryDirectory());
        EXPECT_TRUE(entitlementsName.match(QFileInfo(arguments[6]).fileName()).hasMatch())
            << arguments[6].toStdString();
        EXPECT_EQ(arguments[7], bundle);
        entitlementsFiles.append(arguments[6]);
    }
    // Each signing gets a file name of its own, so runs that overlap cannot overwrite each other's
    // entitlements.
    EXPECT_NE(entitlementsFiles[0], entitlementsFiles[1]);
    EXPECT_EQ(readFile(home.filePath("entitlements")), emptyEntitlements);
    EXPECT_EQ(leftoverEntitlements(), QStringList());
}

TEST_F(CodeSigningTest, FailureCarriesTheToolsOutputAndLeavesNoFile)
{
    const QString bundle = home.filePath("Applications/Orvane/Work.app");
    struct Case
    {
        QByteArray script;
        QString message;
    };
    // The tool's error output is added to the message only when it is valid UTF-8. The byte \377
    // never occurs in UTF-8, and \342\202 is a three-byte character cut after two, so both give
    // the fixed text instead. A tool that fails silently or is killed by a signal leaves the part
    // after the colon empty.
    const Case cases[] = {
        {"printf 'cannot seal: %s' \"$7\" >&2\nexit 1\n", "Ad-hoc signing failed: cannot seal: " + bundle},
        {"exit 1\n", "Ad-hoc signing failed: "},
        {"printf '\\377 not text' >&2\nexit 2\n", "Ad-hoc signing failed: codesign failed"},
        {"printf 'cut short \\342\\202' >&2\nexit 1\n", "Ad-hoc signing failed: codesign failed"},
        {"kill -9 $$\n", "Ad-hoc signing failed: "},
        // Regression: the tool's closing line break reached the message and the log.
        {"printf 'cannot seal\\n' >&2\nexit 1\n", "Ad-hoc signing failed: cannot seal"},
    };
    int index = 0;
    for (const Case& failing : cases) {
        SCOPED_TRACE(failing.script.toStdString());
        signingTool = writeScript(QString("failing%1").arg(index++), failing.script);
        EXPECT_EQ(signingFailure(bundle), failing.message);
        EXPECT_EQ(leftoverEntitlements(), QStringList());
    }
}

TEST_F(CodeSigningTest, ToolThatCannotStartRaisesTheStartErrorAndLeavesNoFile)
{
    signingTool = home.filePath("missing/codesign");
    // A tool that never ran is a PlatformError, unlike the CompanionError for one that ran and
    // failed.
    EXPECT_THROW(makeEngine()->signDockApp(home.filePath("Applications/Orvane/Work.app")), PlatformError);
    EXPECT_EQ(leftoverEntitlements(), QStringList());
}

TEST_F(CodeSigningTest, UnwritableTemporaryDirectoryStartsNoTool)
{
    signingTool = recordingTool();
    auto engine = makeEngine();
    // Set after the engine was made, so the failure shows that the directory is looked up when
    // signing, not at construction.
    const ScopedVariable missingTemporary("TMPDIR", home.filePath("no/such/directory"));
    EXPECT_THROW(engine->signDockApp(home.filePath("Applications/Orvane/Work.app")), PlatformError);
    // The recording tool creates this file on its first call, so its absence proves the tool was
    // not started.
    EXPECT_FALSE(QFileInfo::exists(home.filePath("calls")));
}

TEST_F(CodeSigningTest, RealToolSealsACopyThatThenVerifies)
{
    const QString bundle = home.filePath("Applications/Orvane/Work.app");
    installHost(BuildPaths::sampleHost(), bundle);
    ASSERT_TRUE(writeFile(bundle + "/Contents/Resources/changed.txt", "after the host was sealed"));
    // The file added after sealing must break the old signature. If it still verified here, the
    // check after signing would prove nothing.
    ASSERT_FALSE(signingToolError({"--verify", "--deep", "--strict", bundle}).isEmpty());
    auto engine = makeEngine();
    engine->signDockApp(bundle);
    EXPECT_NO_THROW(engine->verifyCodeSignature(bundle));
    EXPECT_EQ(leftoverEntitlements(), QStringList());
}

} // namespace
