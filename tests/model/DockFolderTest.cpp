/*
 * Checks the records behind dock folders: their equality, the URL an item holds as text, the
 * numbering and translation of new folder names, and how a URL gives an item its name and kind.
 * The equality test changes a copy of one sample library in one place at a time and expects a
 * difference. The tests on derived names and kinds run on a fixture that lays out directories and
 * a file in a temporary home, because telling a folder from a file needs something on disk.
 * Process-wide settings, the default locale and the installed translator, are put back before
 * their tests end.
 */
#include "model/DockFolder.h"

#include "model/FileURL.h"
#include "support/TempHome.h"

#include <QCoreApplication>
#include <QDir>
#include <QLocale>
#include <QTranslator>

#include <functional>
#include <gtest/gtest.h>

namespace {

// The id is new on each call, so two sample items are unequal although all their other fields
// match.
DockFolderItem sampleItem()
{
    return {.id = QUuid::createUuid(),
            .name = QStringLiteral("Safari"),
            .url = QUrl(QStringLiteral("file:///Applications/Safari.app/")),
            .bookmarkData = QByteArray("mark"),
            .kind = DockFolderItem::Kind::Application};
}

// Fills every optional field, so that resetting one is a real change, and holds two items, so that
// swapping them is one too.
DockFolder sampleFolder()
{
    DockFolderItem other = sampleItem();
    other.name = QStringLiteral("Other");
    return {.id = QUuid::createUuid(),
            .name = QStringLiteral("Work"),
            .items = {sampleItem(), other},
            .accentColorHex = QStringLiteral("#FF0000"),
            .iconSymbol = QStringLiteral("star"),
            .customIconData = QByteArray("png"),
            .gridColumns = 3};
}

TEST(DockFolderRecords, EqualOnlyWhenEveryFieldIsEqual)
{
    // Two folders let the changes below reach the order of the list, its length and the last item
    // of the last folder, not just the first elements.
    const DockFolderLibrary library{.folders = {sampleFolder(), sampleFolder()},
                                    .selectedFolderID = QUuid::createUuid()};
    // Without this check, an equality that answered no to everything would pass the whole loop
    // below.
    EXPECT_EQ(DockFolderLibrary(library), library);

    // Each change touches one field; absent and empty (or zero) must differ.
    const std::function<void(DockFolderLibrary&)> changes[] = {
        [](DockFolderLibrary& l) { l.selectedFolderID = QUuid::createUuid(); },
        [](DockFolderLibrary& l) { l.folders.swapItemsAt(0, 1); },
        [](DockFolderLibrary& l) { l.folders.removeLast(); },
        [](DockFolderLibrary& l) { l.folders[0].id = QUuid::createUuid(); },
        [](DockFolderLibrary& l) { l.folders[0].name += u' '; },
        [](DockFolderLibrary& l) { l.folders[0].items.swapItemsAt(0, 1); },
        [](DockFolderLibrary& l) { l.folders[0].items.append(l.folders[0].items[0]); },
        [](DockFolderLibrary& l) { l.folders[0].accentColorHex.reset(); },
        [](DockFolderLibrary& l) { l.folders[0].accentColorHex = QStringLiteral("#ff0000"); },
        [](DockFolderLibrary& l) { l.folders[0].iconSymbol = QString(); },
        [](DockFolderLibrary& l) { l.folders[0].customIconData = QByteArray("pnG"); },
        [](DockFolderLibrary& l) { l.folders[0].customIconData.reset(); },
        [](DockFolderLibrary& l) { l.folders[0].gridColumns = 4; },
        [](DockFolderLibrary& l) { l.folders[0].gridColumns.reset(); },
        [](DockFolderLibrary& l) { l.folders[1].items[1].id = QUuid::createUuid(); },
        [](DockFolderLibrary& l) { l.folders[1].items[1].name = QStringLiteral("other"); },
        [](DockFolderLibrary& l) {
            // Differs from the sample by the trailing slash alone, so URLs count as different even
            // where they name the same bundle.
            l.folders[1].items[1].url = QUrl(QStringLiteral("file:///Applications/Safari.app"));
        },
        [](DockFolderLibrary& l) { l.folders[1].items[1].bookmarkData = QByteArray(); },
        [](DockFolderLibrary& l) { l.folders[1].items[1].bookmarkData.reset(); },
        [](DockFolderLibrary& l) { l.folders[1].items[1].kind = DockFolderItem::Kind::Folder; },
    };
    for (std::size_t i = 0; i < std::size(changes); ++i) {
        // A fresh copy for each pass keeps the changes from adding up, so the index in a failure
        // message points to the one field that was overlooked.
        DockFolderLibrary changed = library;
        changes[i](changed);
        EXPECT_NE(changed, library) << "change " << i;
    }
}

// An item keeps its URL as encoded text; whatever a URL holds must come back as the same URL, and two items
// compare as their URLs do.
TEST(DockFolderRecords, AnItemsURLComesBackAsTheURLItWasGiven)
{
    // fromLocalFile takes "#", "?" and "%" as plain path characters, while the QUrl constructor
    // reads them as delimiters and escapes. The name "100% ?.pdf" therefore has to survive as
    // encoded text with %25 and %3F in it.
    const QList<QUrl> urls{
        QUrl(QStringLiteral("file:///Applications/Safari.app/")),
        QUrl::fromLocalFile(QStringLiteral("/Users/someone/Projekt Übersicht #3/100% ?.pdf")),
        QUrl::fromLocalFile(QStringLiteral("/tmp/日本語 \"quoted\" \\ back")),
        QUrl(QStringLiteral("https://example.com/a b?q=1&r=%7e#fragment")),
        QUrl(QStringLiteral("file://server/share/x")),
        QUrl(),
    };
    for (const QUrl& url : urls) {
        const ItemURL item(url);
        EXPECT_EQ(item.toUrl(), url) << url.toString().toStdString();
        // For the web URL both sides are empty; for the file URL with a host both keep the server
        // name.
        EXPECT_EQ(item.toLocalFile(), url.toLocalFile());
        EXPECT_EQ(item.isLocalFile(), url.isLocalFile());
        EXPECT_EQ(item.isEmpty(), url.isEmpty());
        EXPECT_TRUE(item == url && url == item);
        // Compares every pair, each URL with itself included: holding text must neither merge two
        // URLs nor split one.
        for (const QUrl& other : urls)
            EXPECT_EQ(ItemURL(other) == item, other == url);
    }
    // A URL that its own writer puts otherwise ("#" in a fragment becomes "%23") is held as written, the
    // URL that the library file gives back.
    const QUrl unsettled(QStringLiteral("https://example.com/#frag#ment"));
    const QUrl written(unsettled.toString(QUrl::FullyEncoded));
    EXPECT_EQ(ItemURL(unsettled).toUrl(), written);
    // Both spellings end up as the same held text, so the items are equal.
    EXPECT_EQ(ItemURL(unsettled), ItemURL(written));
}

TEST(DockFolderRecords, MakeFolderIsNumberedEmptyAndNew)
{
    const DockFolder third = DockFolder::makeFolder(3);
    EXPECT_EQ(third.name, u"Dock Folder 3");
    EXPECT_FALSE(third.id.isNull());
    EXPECT_TRUE(third.items.isEmpty());
    // The optionals are tested for presence, not value: a column count of 0 would fail here as
    // well.
    EXPECT_FALSE(third.accentColorHex || third.iconSymbol || third.customIconData || third.gridColumns);
    EXPECT_NE(DockFolder::makeFolder(3).id, third.id);
    EXPECT_EQ(DockFolder::makeFolder(12).name, u"Dock Folder 12");
    // The number names the folder: no group separator, whatever the locale's habit for amounts.
    const QLocale previous;
    // US English groups thousands, so a number formatted by the locale would show up as "1,234".
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(DockFolder::makeFolder(1234).name, u"Dock Folder 1234");
    // The default locale belongs to the whole process. A failed EXPECT does not return, so this
    // line is reached either way.
    QLocale::setDefault(previous);
}

// Stands in for a loaded translation file: the English text is the key.
class GermanTranslator : public QTranslator
{
public:
    QString translate(const char* context, const char* sourceText, const char*, int) const override
    {
        // The source text must arrive with "%1" still in it. Were the number inserted before the
        // lookup, the key would be "Dock Folder 7" and no translation would be found.
        if (qstrcmp(context, "OrvaneCompanion") == 0 && qstrcmp(sourceText, "Dock Folder %1") == 0)
            return QStringLiteral("Dock-Ordner Nr. %1");
        // A null string means no translation, and Qt then falls back to the source text.
        return {};
    }
    // No file is loaded, so the base class would call itself empty and installTranslator would
    // return false.
    bool isEmpty() const override { return false; }
};

TEST(DockFolderRecords, MakeFolderUsesTheTranslatedFormat)
{
    GermanTranslator translator;
    ASSERT_TRUE(QCoreApplication::installTranslator(&translator));
    const QString name = DockFolder::makeFolder(7).name;
    // Removed before the check, so later tests get the English format whatever the result.
    QCoreApplication::removeTranslator(&translator);
    EXPECT_EQ(name, u"Dock-Ordner Nr. 7");
}

class DockFolderItemFromURL : public testing::Test
{
protected:
    void SetUp() override
    {
        QDir(m_home.path()).mkpath(QStringLiteral("Notes"));
        // The upper-case extension shows that ".app" is matched without regard to case.
        QDir(m_home.path()).mkpath(QStringLiteral("Tools.APP"));
        QDir(m_home.path()).mkpath(QStringLiteral("My Docs #1"));
        writeFile(m_home.filePath(QStringLiteral("report.final.pdf")), "pdf");
    }
    // Adds no trailing slash, even for a directory; fileURLForPath does.
    QUrl local(const QString& relative) const { return QUrl::fromLocalFile(m_home.filePath(relative)); }

    TempHome m_home;
};

TEST_F(DockFolderItemFromURL, NameAndKindFollowThePathAndTheFileSystem)
{
    using Kind = DockFolderItem::Kind;
    // The name is the decoded last path component without its last extension: "report.final.pdf"
    // gives "report.final". A dot at the very start begins a name, not an extension, so ".bashrc"
    // stays whole and ".config.bak" gives ".config".
    const struct
    {
        QUrl url;
        QString name;
        Kind kind;
    } cases[] = {
        // The extension decides before the file system is asked: this one does not exist here.
        {QUrl(QStringLiteral("file:///Applications/Safari.app/")), QStringLiteral("Safari"), Kind::Application},
        {local(QStringLiteral("Tools.APP")), QStringLiteral("Tools"), Kind::Application},
        {local(QStringLiteral("Notes")), QStringLiteral("Notes"), Kind::Folder},
        {fileURLForPath(m_home.filePath(QStringLiteral("Notes"))), QStringLiteral("Notes"), Kind::Folder},
        {fileURLForPath(m_home.filePath(QStringLiteral("My Docs #1"))), QStringLiteral("My Docs #1"), Kind::Folder},
        {local(QStringLiteral("report.final.pdf")), QStringLiteral("report.final"), Kind::File},
        {local(QStringLiteral("missing.txt")), QStringLiteral("missing"), Kind::File},
        {local(QStringLiteral(".bashrc")), QStringLiteral(".bashrc"), Kind::File},
        {local(QStringLiteral(".config.bak")), QStringLiteral(".config"), Kind::File},
        {QUrl(QStringLiteral("file:///tmp/Caf%C3%A9%20100%25.txt")), QString::fromUtf16(u"Caf\u00e9 100%"), Kind::File},
        {QUrl(QStringLiteral("https://example.com/Some.app")), QStringLiteral("Some"), Kind::Application},
        // A desktop entry is an application too; without its Name the file name has to do.
        {local(QStringLiteral("org.gnome.Files.desktop")), QStringLiteral("org.gnome.Files"), Kind::Application},
    };
    for (const auto& c : cases) {
        const DockFolderItem item = DockFolderItem::fromURL(c.url);
        EXPECT_EQ(item.name, c.name) << c.url.toString().toStdString();
        EXPECT_EQ(item.kind, c.kind) << c.url.toString().toStdString();
        // The URL is kept as given: "Notes" without a slash does not gain one for being a
        // directory.
        EXPECT_EQ(item.url, c.url);
        EXPECT_FALSE(item.bookmarkData.has_value());
        EXPECT_FALSE(item.id.isNull());
    }
    EXPECT_NE(DockFolderItem::fromURL(local("Notes")).id, DockFolderItem::fromURL(local("Notes")).id);
}

TEST_F(DockFolderItemFromURL, TheNameAnApplicationGivesItselfReplacesTheFileName)
{
    const QUrl entry = local(QStringLiteral("org.gnome.Files.desktop"));
    // The entry was never created on disk, so the kind can come only from its extension, and the
    // given name replaces "org.gnome.Files".
    const DockFolderItem item = DockFolderItem::fromURL(entry, QStringLiteral("Files"), QByteArray("bookmark"));
    EXPECT_EQ(item.name, QStringLiteral("Files"));
    EXPECT_EQ(item.kind, DockFolderItem::Kind::Application);
    EXPECT_EQ(item.url, entry);
    EXPECT_EQ(item.bookmarkData, QByteArray("bookmark"));
}

TEST_F(DockFolderItemFromURL, FileURLsOfDirectoriesEndWithOneSlash)
{
    const QString notes = m_home.filePath(QStringLiteral("Notes"));
    // A directory gets a slash if it has none and no second one if it has. A regular file and a
    // path that does not exist are left bare.
    EXPECT_EQ(fileURLForPath(notes), QUrl::fromLocalFile(notes + u'/'));
    EXPECT_EQ(fileURLForPath(notes + u'/'), QUrl::fromLocalFile(notes + u'/'));
    const QString report = m_home.filePath(QStringLiteral("report.final.pdf"));
    EXPECT_EQ(fileURLForPath(report), QUrl::fromLocalFile(report));
    const QString missing = m_home.filePath(QStringLiteral("missing"));
    EXPECT_EQ(fileURLForPath(missing), QUrl::fromLocalFile(missing));
    EXPECT_TRUE(fileURLForPath(m_home.filePath(QStringLiteral("My Docs #1")))
                    .toString(QUrl::FullyEncoded)
                    .endsWith(QStringLiteral("/My%20Docs%20%231/")));
}

} // namespace
