/*
 * Checks folder edits as functions from one folder list to another, which find their targets by id
 * and so can be made from one version of the library and applied to another. Versions supplies the
 * store's list and the host's diverged one, and the parameterised tests take their cases from
 * tables. Replay applies an edit to both lists, arranging reorders the named folders around the
 * others, and reverting turns a before and an after list into an edit that must leave another
 * writer's changes alone.
 */
#include "store/FolderEdits.h"

#include "StoreTesting.h"

#include <algorithm>
#include <functional>
#include <ostream>

namespace {

// Folder A as the store holds it, and as the host has written it meanwhile: one item and an accent more.
struct Versions
{
    // Members are initialised in the order they are declared, and hostsA copies a, so a has to
    // stay above it.
    DockFolder a =
        makeFolder(QStringLiteral("A"), {makeItem(QStringLiteral("Notes"), "file:///tmp/Notes"),
                                         makeItem(QStringLiteral("Mail"), "file:///Applications/Mail.app/")});
    DockFolder b = makeFolder(QStringLiteral("B"));
    // The copy keeps the ids of a and its items, so an edit made with ids from a finds the same
    // folder and items here. Safari goes last, which leaves Notes at 0 and Mail at 1 in both
    // versions.
    DockFolder hostsA = [this] {
        DockFolder folder = a;
        folder.items.append(makeItem(QStringLiteral("Safari"), "file:///Applications/Safari.app/"));
        folder.accentColorHex = QStringLiteral("#FF8800");
        return folder;
    }();
    DockFolder addedByHost = makeFolder(QStringLiteral("C"));

    QList<DockFolder> mine() const { return {a, b}; }
    QList<DockFolder> hosts() const { return {hostsA, b, addedByHost}; }
};

QStringList itemNames(const DockFolder& folder)
{
    QStringList names;
    for (const DockFolderItem& item : folder.items)
        names << item.name;
    return names;
}

// The edit is a function of Versions because the ids it needs exist only once the test has built
// its own Versions.
struct ReplayCase
{
    const char* label;
    std::function<FolderEdit(const Versions&)> edit;
    // Folder A after the edit, from the store's version and from the host's.
    QStringList mineItems;
    QStringList hostsItems;
    // Applied to an untouched copy of A to get the expected folder; cases that change only items
    // keep the default, which does nothing.
    std::function<void(DockFolder&)> otherFields = [](DockFolder&) {};
};

// GoogleTest finds this overload through the namespace of its type and prints the label for a
// failing case.
void PrintTo(const ReplayCase& c, std::ostream* os)
{
    *os << c.label;
}

// Move destinations count positions in the list before the item is taken out. Notes moved from 0
// to 2 lands at the end of the store's Notes, Mail and before Safari in the host's list, so both
// begin Mail, Notes. A destination of -5 acts as 0.
const ReplayCase replayCases[] = {
    {"Rename",
     [](const Versions& v) { return FolderEdits::rename(v.a.id, QStringLiteral("Renamed")); },
     {"Notes", "Mail"},
     {"Notes", "Mail", "Safari"},
     [](DockFolder& folder) { folder.name = QStringLiteral("Renamed"); }},
    {"Columns",
     [](const Versions& v) { return FolderEdits::setGridColumns(v.a.id, 4); },
     {"Notes", "Mail"},
     {"Notes", "Mail", "Safari"},
     [](DockFolder& folder) { folder.gridColumns = 4; }},
    {"Symbol",
     [](const Versions& v) { return FolderEdits::setIconSymbol(v.a.id, QStringLiteral("star")); },
     {"Notes", "Mail"},
     {"Notes", "Mail", "Safari"},
     [](DockFolder& folder) { folder.iconSymbol = QStringLiteral("star"); }},
    {"RemoveItem",
     [](const Versions& v) { return FolderEdits::removeItem(v.a.id, v.a.items[1].id); },
     {"Notes"},
     {"Notes", "Safari"}},
    {"MoveItem",
     [](const Versions& v) { return FolderEdits::moveItem(v.a.id, v.a.items[0].id, 2); },
     {"Mail", "Notes"},
     {"Mail", "Notes", "Safari"}},
    {"MoveItemToTheFront",
     [](const Versions& v) { return FolderEdits::moveItem(v.a.id, v.a.items[1].id, -5); },
     {"Mail", "Notes"},
     {"Mail", "Notes", "Safari"}},
};

class FolderEditReplay : public ::testing::TestWithParam<ReplayCase>
{};

// The same edit, applied again onto what the host wrote meanwhile, keeps the host's changes.
TEST_P(FolderEditReplay, AppliesToTheStoresFoldersAndAgainToTheHosts)
{
    const Versions v;
    const ReplayCase& c = GetParam();
    // Built once and called twice below, so the first call must leave nothing behind that alters
    // the second.
    const FolderEdit edit = c.edit(v);

    const QList<DockFolder> mine = edit(v.mine());
    ASSERT_EQ(mine.size(), 2);
    EXPECT_EQ(itemNames(mine[0]), c.mineItems);
    EXPECT_EQ(mine[1], v.b);

    const QList<DockFolder> hosts = edit(v.hosts());
    ASSERT_EQ(hosts.size(), 3);
    EXPECT_EQ(itemNames(hosts[0]), c.hostsItems);
    EXPECT_EQ(hosts[0].accentColorHex, v.hostsA.accentColorHex);
    EXPECT_EQ(hosts.mid(1), (QList<DockFolder>{v.b, v.addedByHost}));

    // Apart from the items, both versions changed the same way.
    DockFolder expectedMine = v.a;
    c.otherFields(expectedMine);
    DockFolder changedMine = mine[0];
    // Item names and order were checked above. Taking over the expected items leaves the other
    // fields to compare, which catches an edit that touches more than its own field.
    changedMine.items = expectedMine.items;
    EXPECT_EQ(changedMine, expectedMine);
}

// The label ends the test's name, so it must be unique in the table and contain no spaces or
// punctuation.
INSTANTIATE_TEST_SUITE_P(Edits, FolderEditReplay, ::testing::ValuesIn(replayCases),
                         [](const auto& info) { return std::string(info.param.label); });

// The filter runs when the edit is applied, against the items the folder holds at that moment, and
// does not compare the dropped items with each other. So "Notes again" falls out for its URL
// although its name is new, while Twice goes in twice.
TEST(FolderEdits, AddingKeepsOnlyURLsTheFolderDoesNotHoldWhenApplied)
{
    const Versions v;
    const QList<DockFolderItem> dropped{makeItem(QStringLiteral("Safari"), "file:///Applications/Safari.app/"),
                                        makeItem(QStringLiteral("Notes again"), "file:///tmp/Notes"),
                                        makeItem(QStringLiteral("Twice"), "file:///tmp/Twice"),
                                        makeItem(QStringLiteral("Twice"), "file:///tmp/Twice")};
    const FolderEdit edit = FolderEdits::addItems(v.a.id, dropped);
    EXPECT_EQ(itemNames(edit(v.mine()).first()), (QStringList{"Notes", "Mail", "Safari", "Twice", "Twice"}));
    // The host's Safari is the one kept.
    const DockFolder hostsA = edit(v.hosts()).first();
    EXPECT_EQ(itemNames(hostsA), (QStringList{"Notes", "Mail", "Safari", "Twice", "Twice"}));
    // Both lists end up with the same names, so only comparing the whole item tells whose Safari
    // stayed.
    EXPECT_EQ(hostsA.items[2], v.hostsA.items[2]);
}

// An edit of a folder that is gone (deleted by the host meanwhile) changes nothing.
TEST(FolderEdits, AnEditOfAFolderThatIsNotThereChangesNothing)
{
    const Versions v;
    const QUuid a = v.a.id;
    const QUuid item = v.a.items[0].id;
    // replaceFolder is given a folder the list already holds, with A's id as the target: it must
    // neither touch that folder nor add a second copy.
    const FolderEdit edits[] = {
        FolderEdits::removeFolder(a),
        FolderEdits::replaceFolder(a, v.addedByHost),
        FolderEdits::rename(a, QStringLiteral("Renamed")),
        FolderEdits::setAccentColor(a, QStringLiteral("#000000")),
        FolderEdits::setIconSymbol(a, QStringLiteral("star")),
        FolderEdits::setCustomIcon(a, QByteArray("image")),
        FolderEdits::setGridColumns(a, 2),
        FolderEdits::addItems(a, {makeItem(QStringLiteral("New"), "file:///tmp/New")}),
        FolderEdits::removeItem(a, item),
        FolderEdits::moveItem(a, item, 1),
    };
    const QList<DockFolder> without{v.b, v.addedByHost};
    for (const FolderEdit& edit : edits)
        EXPECT_EQ(edit(without), without);
}

struct ArrangeCase
{
    const char* label;
    QList<int> folders; // indices into the named folders below
    QList<int> order;
    QList<int> arranged;
};

void PrintTo(const ArrangeCase& c, std::ostream* os)
{
    *os << c.label;
}

class ArrangeLike : public ::testing::TestWithParam<ArrangeCase>
{};

TEST_P(ArrangeLike, MovesTheNamedFoldersAmongTheirPlaces)
{
    // The folders are made once, so an index used twice in a case stands for the same id twice.
    const QList<DockFolder> named{makeFolder("0"), makeFolder("1"), makeFolder("2"), makeFolder("3")};
    QList<DockFolder> folders;
    for (const int i : GetParam().folders)
        folders.append(named[i]);
    QList<QUuid> order;
    for (const int i : GetParam().order)
        order.append(named[i].id);
    QList<DockFolder> expected;
    for (const int i : GetParam().arranged)
        expected.append(named[i]);
    EXPECT_EQ(FolderEdits::arrangeLike(order)(folders), expected);
}

// The places of the named folders are refilled in the given order. In 0, 2, 1 with order 1, 0
// these are the first and third places, which get 1 and 0. In 0, 3, 0, 1 with order 1, 0, 3 all
// four places count, and both copies of 0 come together: 1, 0, 0, 3.
INSTANTIATE_TEST_SUITE_P(
    Orders, ArrangeLike,
    ::testing::Values(ArrangeCase{"Swapped", {0, 1}, {1, 0}, {1, 0}},
                      // The host added 2 between them; it keeps its place.
                      ArrangeCase{"AroundAFolderTheHostAdded", {0, 2, 1}, {1, 0}, {1, 2, 0}},
                      // The host deleted 1.
                      ArrangeCase{"WithoutAFolderTheHostDeleted", {2, 0}, {1, 0, 2}, {0, 2}},
                      // Regression: a file naming a folder twice made the sidebar's save read past the list's end.
                      ArrangeCase{"AFolderTheFileNamesTwice", {0, 3, 0, 1}, {1, 0, 3}, {1, 0, 0, 3}}),
    [](const auto& info) { return std::string(info.param.label); });

struct RevertCase
{
    const char* label;
    std::function<FolderEdit(const Versions&)> edit;
};

void PrintTo(const RevertCase& c, std::ostream* os)
{
    *os << c.label;
}

// Each edit must really change the store's list, or the test stops at its first assertion. Items
// and folders are removed at the first and at the last place, because undo has to restore the
// position too.
const RevertCase revertCases[] = {
    {"Rename", [](const Versions& v) { return FolderEdits::rename(v.a.id, QStringLiteral("Renamed")); }},
    {"Color", [](const Versions& v) { return FolderEdits::setAccentColor(v.a.id, QStringLiteral("#112233")); }},
    {"Symbol", [](const Versions& v) { return FolderEdits::setIconSymbol(v.a.id, QStringLiteral("star")); }},
    {"Image", [](const Versions& v) { return FolderEdits::setCustomIcon(v.a.id, QByteArray("png")); }},
    {"Columns", [](const Versions& v) { return FolderEdits::setGridColumns(v.a.id, 3); }},
    {"AddItems",
     [](const Versions& v) {
         return FolderEdits::addItems(v.a.id, {makeItem(QStringLiteral("New"), "file:///tmp/New"),
                                               makeItem(QStringLiteral("Other"), "file:///tmp/Other")});
     }},
    {"RemoveFirstItem", [](const Versions& v) { return FolderEdits::removeItem(v.a.id, v.a.items[0].id); }},
    {"RemoveLastItem", [](const Versions& v) { return FolderEdits::removeItem(v.a.id, v.a.items[1].id); }},
    {"MoveItem", [](const Versions& v) { return FolderEdits::moveItem(v.a.id, v.a.items[0].id, 2); }},
    {"AddFolder", [](const Versions&) { return FolderEdits::appendFolder(makeFolder(QStringLiteral("New"))); }},
    {"RemoveFirstFolder", [](const Versions& v) { return FolderEdits::removeFolder(v.a.id); }},
    {"RemoveLastFolder", [](const Versions& v) { return FolderEdits::removeFolder(v.b.id); }},
    {"MoveFolder",
     [](const Versions& v) {
         return FolderEdits::arrangeLike({v.b.id, v.a.id});
     }},
};

class FolderEditRevert : public ::testing::TestWithParam<RevertCase>
{};

// Undo and redo over what another writer changed since: the store's change goes and comes back, the
// other writer's (a folder added at the end, another folder renamed) stays.
TEST_P(FolderEditRevert, TakesBackOnlyTheChangeAndMakesItAgain)
{
    const Versions v;
    const QList<DockFolder> before = v.mine();
    const QList<DockFolder> after = GetParam().edit(v)(before);
    ASSERT_NE(after, before);
    // The host renames B, unless the change removed it.
    const bool keepsB = std::ranges::any_of(after, [&v](const DockFolder& folder) { return folder.id == v.b.id; });
    // Used on both before and after, so keepsB is taken once, from after. In RemoveLastFolder the
    // host has no B to rename, so undo brings B back under its old name, and outside(before) must
    // leave that name alone as well.
    const auto outside = [&v, keepsB](QList<DockFolder> folders) {
        for (DockFolder& folder : folders) {
            if (keepsB && folder.id == v.b.id)
                folder.name = QStringLiteral("B by the host");
        }
        folders.append(v.addedByHost);
        return folders;
    };

    // revert(x, y) gives the edit that leads from y back to x, so swapping the arguments turns an
    // undo into a redo.
    EXPECT_EQ(FolderEdits::revert(before, after)(after), before);
    EXPECT_EQ(FolderEdits::revert(after, before)(before), after);

    const QList<DockFolder> undone = FolderEdits::revert(before, after)(outside(after));
    EXPECT_EQ(undone, outside(before));
    // For AddFolder the undone list is A, B, C, and the redo has to put New back between B and C,
    // not at the end.
    EXPECT_EQ(FolderEdits::revert(after, before)(undone), outside(after));
}

INSTANTIATE_TEST_SUITE_P(Operations, FolderEditRevert, ::testing::ValuesIn(revertCases),
                         [](const auto& info) { return std::string(info.param.label); });

// What the host changed in the same folder stays too; a folder the host deleted is not brought back by
// undoing a change inside it.
TEST(FolderEdits, RevertKeepsTheHostsChangesInTheSameFolder)
{
    const Versions v;
    const QList<DockFolder> before = v.mine();
    const QList<DockFolder> renamed = FolderEdits::rename(v.a.id, QStringLiteral("Renamed"))(before);
    QList<DockFolder> hosts = FolderEdits::rename(v.a.id, QStringLiteral("Renamed"))(v.hosts());

    const QList<DockFolder> undone = FolderEdits::revert(before, renamed)(hosts);
    EXPECT_EQ(undone, v.hosts());

    // A is in both before and renamed, so its absence is the host's doing. Where the change itself
    // removed a folder, as in RemoveFirstFolder, undo does bring it back.
    hosts.removeFirst();
    EXPECT_EQ(FolderEdits::revert(before, renamed)(hosts), hosts);
}

} // namespace
