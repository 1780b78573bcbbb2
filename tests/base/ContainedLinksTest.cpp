/*
 * Checks where symbolic links inside a bundle really lead, using real links in temporary trees.
 * makeTree builds a small bundle skeleton and adds the links; the tests then pass its root to
 * ContainedLinks and compare the verdict: inside, outside or loop. The parameterized cases judge
 * one named link each, while the chain tests cover the limit on chain length and the walk that
 * searches a whole tree for the first offending link.
 */
#include "base/ContainedLinks.h"

#include "support/TempHome.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using ContainedLinks::Verdict;

// The path is relative to the bundle root. It is a borrowed pointer, so the text behind it must
// outlive the Link; the target is owned because some tests build it at run time.
struct Link
{
    const char* path;
    std::string target;
};

struct Case
{
    const char* name;
    std::vector<Link> links;
    // The link judged; the others are on its way.
    const char* judged;
    Verdict verdict;
};

// GoogleTest finds this overload by argument type and prints the case name in failures instead of
// the raw bytes of the struct.
void PrintTo(const Case& c, std::ostream* out)
{
    *out << c.name;
}

// A bundle's skeleton: Contents with MacOS, Resources/a/b and an Info.plist.
fs::path makeTree(const QString& root, const std::vector<Link>& links)
{
    QDir().mkpath(root + "/Contents/MacOS");
    QDir().mkpath(root + "/Contents/Resources/a/b");
    writeFile(root + "/Contents/Info.plist", "<plist/>");
    for (const Link& link : links) {
        const QString path = root + u'/' + QString::fromUtf8(link.path);
        // symlink stores the target text as given and does not check that it exists, which is what
        // makes dangling links and loops possible here. The folder that holds the link must exist
        // already.
        EXPECT_EQ(::symlink(link.target.c_str(), QFile::encodeName(path).constData()), 0) << link.path;
    }
    return fs::path(QFile::encodeName(root).toStdString());
}

class ContainedLinksTest : public ::testing::TestWithParam<Case>
{
protected:
    TempHome home;
};

TEST_P(ContainedLinksTest, FollowsTheChainAsTheSystemWould)
{
    const fs::path root = makeTree(home.filePath("Orvane.app"), GetParam().links);
    EXPECT_EQ(ContainedLinks::resolve(root, GetParam().judged), GetParam().verdict);
}

// The root itself still counts as inside, as UpToTheRoot shows. In the chain case, MacOS/up leads
// to Contents, the next up leads to the root, and the ".." after it steps out. In the case inside
// only on disk, deep lands in Contents/Resources/a/b, four steps up reach the root, and
// Contents/Info.plist follows from there. Counting ".." in the text alone would get both wrong.
const Case cases[] = {
    {"UpToTheRoot", {{"Contents/up", ".."}}, "Contents/up", Verdict::Inside},
    // Regression: each link's text stays inside the bundle, but the chain leads out of it.
    {"ChainOfUpLinksLeavesTheBundle",
     {{"Contents/MacOS/up", ".."}, {"Contents/up", ".."}, {"Contents/MacOS/Orvane", "up/up/../outside.sh"}},
     "Contents/MacOS/Orvane",
     Verdict::Outside},
    {"AbsoluteTarget", {{"Contents/x", "/bin/sh"}}, "Contents/x", Verdict::Outside},
    {"AbsoluteTargetLaterInTheChain", {{"Contents/x", "y"}, {"Contents/y", "/etc"}}, "Contents/x", Verdict::Outside},
    {"ClimbingByText", {{"Contents/x", "../../outside"}}, "Contents/x", Verdict::Outside},
    // By its text this climbs out; the link it passes goes down first, so on disk it stays inside.
    {"PhysicallyInsideThoughNotByText",
     {{"Contents/deep", "Resources/a/b"}, {"Contents/z", "deep/../../../../Contents/Info.plist"}},
     "Contents/z",
     Verdict::Inside},
    {"ThroughALinkedFolder",
     {{"Contents/lib", "MacOS"}, {"Contents/y", "lib/../Info.plist"}},
     "Contents/y",
     Verdict::Inside},
    {"TwoLinksInALoop", {{"Contents/a", "b"}, {"Contents/b", "a"}}, "Contents/a", Verdict::Loop},
    {"LinkToItself", {{"Contents/a", "a"}}, "Contents/a", Verdict::Loop},
    {"DanglingInside", {{"Contents/x", "missing/file"}}, "Contents/x", Verdict::Inside},
    // Nothing to follow past a missing folder, but one made there later must not open a way out.
    {"DanglingThenClimbing", {{"Contents/x", "missing/../../.."}}, "Contents/x", Verdict::Outside},
    {"ThroughAPlainFileThenClimbing", {{"Contents/x", "Info.plist/../../.."}}, "Contents/x", Verdict::Outside},
};

// The names become part of the test names, so they must be unique and hold only letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Trees, ContainedLinksTest, ::testing::ValuesIn(cases),
                         [](const auto& info) { return std::string(info.param.name); });

class ContainedLinksChainTest : public ::testing::Test
{
protected:
    TempHome home;
};

// As many links in one chain as the system follows still resolve; one more counts as a loop.
TEST_F(ContainedLinksChainTest, LongChainsAreBounded)
{
    // Both sides of the limit are tested, so moving the bound by one in either direction fails.
    for (const auto& [length, verdict] : {std::pair(ContainedLinks::maximumLinksFollowed, Verdict::Inside),
                                          std::pair(ContainedLinks::maximumLinksFollowed + 1, Verdict::Loop)}) {
        SCOPED_TRACE(length);
        // Contents/l1 -> l2 -> ... -> l<length> -> Info.plist.
        std::vector<std::string> paths;
        // The paths are finished before any Link takes a c_str() from them. Adding to the vector
        // later could move the strings and leave those pointers dangling.
        for (int i = 1; i <= length; ++i)
            paths.push_back("Contents/l" + std::to_string(i));
        std::vector<Link> links;
        // For a length of 3 this gives l1 to l2, l2 to l3 and l3 to Info.plist, so resolving l1
        // follows exactly three links.
        for (int i = 1; i <= length; ++i)
            links.push_back(
                {paths[std::size_t(i - 1)].c_str(), i < length ? "l" + std::to_string(i + 1) : "Info.plist"});
        const fs::path root = makeTree(home.filePath(QString("Chain%1.app").arg(length)), links);
        EXPECT_EQ(ContainedLinks::resolve(root, "Contents/l1"), verdict);
    }
}

TEST_F(ContainedLinksChainTest, TheWalkNamesTheFirstLinkThatLeaves)
{
    const fs::path clean = makeTree(home.filePath("Clean.app"), {{"Contents/up", ".."}, {"Contents/lib", "MacOS"}});
    std::error_code error;
    // An empty result means no offending link only while error is clear, so both are checked.
    EXPECT_EQ(ContainedLinks::firstEscapingLink(clean, error), std::nullopt);
    EXPECT_FALSE(error);

    const fs::path escaping =
        makeTree(home.filePath("Escaping.app"),
                 {{"Contents/MacOS/up", ".."}, {"Contents/up", ".."}, {"Contents/MacOS/Orvane", "up/up/../x"}});
    const auto escape = ContainedLinks::firstEscapingLink(escaping, error);
    ASSERT_TRUE(escape.has_value());
    // The two up links stay inside when judged alone; only the link that chains them is reported.
    EXPECT_EQ(escape->path, "Contents/MacOS/Orvane");
    EXPECT_EQ(escape->verdict, Verdict::Outside);

    // A link to itself never leaves the bundle, yet the walk must report it, with the Loop
    // verdict.
    const fs::path looping = makeTree(home.filePath("Looping.app"), {{"Contents/Resources/a/b/c", "c"}});
    const auto loop = ContainedLinks::firstEscapingLink(looping, error);
    ASSERT_TRUE(loop.has_value());
    EXPECT_EQ(loop->path, "Contents/Resources/a/b/c");
    EXPECT_EQ(loop->verdict, Verdict::Loop);

    // A linked bundle is judged as the tree it leads to.
    ASSERT_EQ(::symlink("Escaping.app", QFile::encodeName(home.filePath("Linked.app")).constData()), 0);
    EXPECT_TRUE(
        ContainedLinks::firstEscapingLink(fs::path(QFile::encodeName(home.filePath("Linked.app")).toStdString()), error)
            .has_value());
    EXPECT_FALSE(error);

    // A root that does not exist also gives no link, but sets error. Callers that look at the
    // result alone would take it for a tree without escaping links.
    EXPECT_EQ(
        ContainedLinks::firstEscapingLink(fs::path(QFile::encodeName(home.filePath("None.app")).toStdString()), error),
        std::nullopt);
    EXPECT_TRUE(error);
}

} // namespace
