#include "platform/ToolCodeSigner.h"

#include "platform/PlatformError.h"
#include "support/BuildPaths.h"
#include "support/TempHome.h"
#include "support/TestEnvironment.h"

#include <QDir>

#include <gtest/gtest.h>
#include <memory>
#include <optional>

namespace {

// The build's signing tool behind the signer's interface, on copies of the sample host.
class ToolCodeSignerTest : public ::testing::Test
{
protected:
    QString hostCopy()
    {
        const QString bundle = home.filePath("Orvane.app");
        testEnvironment().bundleCopier->copyBundle(BuildPaths::sampleHost(), bundle);
        return bundle;
    }

    TempHome home;
    std::shared_ptr<CodeSigner> signer = std::make_shared<ToolCodeSigner>(BuildPaths::signingTool());
};

TEST_F(ToolCodeSignerTest, VerifiesDescribesAndSigns)
{
    const QString bundle = hostCopy();
    EXPECT_TRUE(signer->verify(bundle).succeeded);
    const SigningDetails details = signer->details(bundle);
    ASSERT_TRUE(details.run.succeeded);
    EXPECT_EQ(details.report.identifier(), "qv.Orvane");
    EXPECT_EQ(details.report.value(u"Executable"), bundle + "/Contents/MacOS/Orvane");

    ASSERT_TRUE(writeFile(bundle + "/Contents/Resources/added.txt", "not sealed"));
    const SignerRun refused = signer->verify(bundle);
    EXPECT_FALSE(refused.succeeded);
    ASSERT_TRUE(refused.text);
    EXPECT_TRUE(refused.text->startsWith(bundle + ": ")) << refused.text->toStdString();
    EXPECT_FALSE(refused.text->endsWith(u'\n'));

    const QString entitlements = home.filePath("entitlements.plist");
    ASSERT_TRUE(
        writeFile(entitlements, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict/></plist>"));
    EXPECT_TRUE(signer->signAdHoc(bundle, entitlements).succeeded);
    EXPECT_TRUE(signer->verify(bundle).succeeded);
    EXPECT_TRUE(signer->details(bundle).report.isAdHoc());

    // A failed description has no fields, whatever it wrote.
    const SigningDetails unsigned_ = signer->details(home.filePath("Missing.app"));
    EXPECT_FALSE(unsigned_.run.succeeded);
    EXPECT_EQ(unsigned_.report.identifier(), std::nullopt);
}

TEST_F(ToolCodeSignerTest, ToolThatCannotStartRaisesTheSystemsReason)
{
    const ToolCodeSigner missing(home.filePath("missing/codesign"));
    EXPECT_THROW(missing.verify(hostCopy()), PlatformError);
}

struct ErrorTextCase
{
    const char* label;
    QByteArray bytes;
    std::optional<QString> text;
};

class ErrorText : public ::testing::TestWithParam<ErrorTextCase>
{};

TEST_P(ErrorText, IsUtf8WithoutItsClosingLineBreaks)
{
    EXPECT_EQ(ToolCodeSigner::errorText(GetParam().bytes), GetParam().text);
}

const ErrorTextCase errorTextCases[] = {
    {"Plain", "seal broken", "seal broken"},         {"ClosingBreaks", "seal broken\r\n\n", "seal broken"},
    {"InnerBreaksStay", "a\nb\n", "a\nb"},           {"Empty", "", ""},
    {"NotUtf8", "bad \xff\xfe bytes", std::nullopt}, {"Utf8", "caf\xc3\xa9\n", QStringLiteral("caf\u00e9")},
};

INSTANTIATE_TEST_SUITE_P(Outputs, ErrorText, ::testing::ValuesIn(errorTextCases),
                         [](const auto& info) { return std::string(info.param.label); });

} // namespace
