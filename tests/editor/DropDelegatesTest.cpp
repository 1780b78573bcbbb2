/*
 * Sends made-up drag and drop events to a plain widget and checks what a file drop delegate
 * attached to it reports. A factory builds the delegate and wires its signals to a Recorder, so
 * one set of cases runs on both delegate types. The highlight is checked directly after an event,
 * while the dropped URLs arrive later: a case that expects them polls, and a case that expects
 * none first lets pending work run out. The last test goes without the fixture and calls
 * performDrop directly, because it needs to control when the delegate dies.
 */
#include "support/TempHome.h"
#include "ui/dnd/FolderGridDropDelegate.h"
#include "ui/dnd/FolderRowDropDelegate.h"
#include "ui/editor/FolderItemGridCell.h"

#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QSet>
#include <QThreadPool>
#include <QUuid>
#include <QWidget>

#include <gtest/gtest.h>
#include <memory>

namespace {

// Keeps every emission in order, so a highlight signalled twice or a drop delivered in two parts
// shows up as an extra entry.
struct Recorder
{
    QList<bool> targeted;
    QList<QList<QUrl>> drops;
};

using DelegateFactory = std::function<std::unique_ptr<FileURLDropDelegate>(Recorder&)>;

// Hides the concrete delegate type behind one function type, which lets both be values of the same
// test parameter. The lambdas hold the recorder by reference, so it must outlive the delegate.
template <typename Delegate>
DelegateFactory factory()
{
    return [](Recorder& recorder) {
        auto delegate = std::make_unique<Delegate>();
        QObject::connect(delegate.get(), &FileURLDropDelegate::targetedChanged, delegate.get(),
                         [&recorder](bool isTargeted) { recorder.targeted.append(isTargeted); });
        QObject::connect(delegate.get(), &DropDelegate::filesDropped, delegate.get(),
                         [&recorder](const QList<QUrl>& urls) { recorder.drops.append(urls); });
        return delegate;
    };
}

// The card's and the sidebar row's delegates behave the same; every case runs on both.
class FileDropDelegateTest : public ::testing::TestWithParam<DelegateFactory>
{
protected:
    void SetUp() override
    {
        // The signals are connected inside the factory, before attach, so nothing the delegate
        // emits from then on is missed.
        delegate = GetParam()(recorder);
        delegate->attach(&target);
        for (const char* name : {"Report.txt", "Photos"}) {
            const QString path = home.filePath(QString::fromLatin1(name));
            // A dot in the name makes it a file, otherwise a directory is created: paths[0] is the
            // file Report.txt and paths[1] the directory Photos.
            if (QString::fromLatin1(name).contains(u'.'))
                ASSERT_TRUE(writeFile(path, "x"));
            else
                ASSERT_TRUE(QDir().mkpath(path));
            paths.append(path);
        }
    }

    // The caller has to keep the returned data alive while events use it, since an event stores
    // just the pointer.
    std::unique_ptr<QMimeData> files() const
    {
        auto data = std::make_unique<QMimeData>();
        data->setUrls({QUrl::fromLocalFile(paths[0]), QUrl::fromLocalFile(paths[1])});
        return data;
    }

    bool enter(const QMimeData& data)
    {
        QDragEnterEvent event(QPoint(5, 5), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&target, &event);
        return event.isAccepted();
    }

    // Offers both copy and move, so the action read back shows which of the two the delegate
    // settled on.
    bool drop(const QMimeData& data, Qt::DropAction* action = nullptr)
    {
        QDropEvent event(QPointF(5, 5), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&target, &event);
        if (action)
            *action = event.dropAction();
        return event.isAccepted();
    }

    TempHome home;
    QStringList paths;
    QWidget target;
    Recorder recorder;
    // Declared last and therefore destroyed first, while the recorder and the target widget it
    // refers to still exist.
    std::unique_ptr<FileURLDropDelegate> delegate;
};

TEST_P(FileDropDelegateTest, TwoDroppedFilesAreBothHandedOnAfterTheHighlightEnds)
{
    const auto data = files();
    EXPECT_TRUE(target.acceptDrops());
    ASSERT_TRUE(enter(*data));
    EXPECT_EQ(recorder.targeted, QList<bool>{true});
    Qt::DropAction action = Qt::IgnoreAction;
    ASSERT_TRUE(drop(*data, &action));
    // A move would make a file manager delete the originals.
    EXPECT_EQ(action, Qt::CopyAction);
    EXPECT_EQ(recorder.targeted, (QList<bool>{true, false}));
    // The accepted drop does not mean the URLs are loaded, so the signal is polled for.
    ASSERT_TRUE(waitUntil([&] { return !recorder.drops.isEmpty(); }));
    const QList<QUrl> urls = recorder.drops.front();
    // In the order their loading finished; the directory's URL ends with a slash, as the picker makes it.
    EXPECT_EQ(QSet<QUrl>(urls.begin(), urls.end()),
              (QSet<QUrl>{QUrl::fromLocalFile(paths[0]), QUrl::fromLocalFile(paths[1] + u'/')}));
    // Both files have to come in a single signal, not in one signal each.
    EXPECT_EQ(recorder.drops.size(), 1);
}

TEST_P(FileDropDelegateTest, LeavingClearsTheHighlight)
{
    const auto data = files();
    ASSERT_TRUE(enter(*data));
    QDragLeaveEvent leave;
    QApplication::sendEvent(&target, &leave);
    EXPECT_EQ(recorder.targeted, (QList<bool>{true, false}));
}

TEST_P(FileDropDelegateTest, RefusesDragsWithoutFileURLs)
{
    QMimeData text;
    text.setText(QStringLiteral("some words from another program"));
    QMimeData gridItem;
    // An item dragged inside the grid travels as plain text, so it must not be taken for a file.
    gridItem.setText(FolderItemGridCell::dragText(QUuid::createUuid()));
    QMimeData web;
    // This one does carry a URL, which shows that having URLs is not enough: one has to be a local
    // file.
    web.setUrls({QUrl(QStringLiteral("https://example.org/page"))});
    for (const QMimeData* data : {&text, &gridItem, &web}) {
        EXPECT_FALSE(delegate->validateDrop(data));
        EXPECT_FALSE(enter(*data));
        EXPECT_FALSE(drop(*data));
    }
    // Delivers anything queued by the drops before the recorder is checked for being empty.
    QCoreApplication::processEvents();
    // Looks for true instead of an empty list, so a harmless false from a refused drag does not
    // fail the case.
    EXPECT_FALSE(recorder.targeted.contains(true));
    EXPECT_TRUE(recorder.drops.isEmpty());
}

TEST_P(FileDropDelegateTest, KeepsOnlyTheFileURLsOfAMixedDrop)
{
    QMimeData data;
    data.setUrls({QUrl(QStringLiteral("https://example.org/page")), QUrl::fromLocalFile(paths[0])});
    ASSERT_TRUE(enter(data));
    ASSERT_TRUE(drop(data));
    ASSERT_TRUE(waitUntil([&] { return !recorder.drops.isEmpty(); }));
    // With a single file left the order cannot vary, so the list is compared exactly. The web
    // address comes first in the data, yet it neither blocks the drop nor reaches the receiver.
    EXPECT_EQ(recorder.drops.front(), QList<QUrl>{QUrl::fromLocalFile(paths[0])});
}

INSTANTIATE_TEST_SUITE_P(CardAndRow, FileDropDelegateTest,
                         ::testing::Values(factory<FolderGridDropDelegate>(), factory<FolderRowDropDelegate>()));

// Regression: a delegate gone before its drop finished loading must not call into what it was bound to.
TEST(FileDropDelegate, CallsNothingOnceItIsGoneOrWhenNoFileArrives)
{
    TempHome home;
    ASSERT_TRUE(writeFile(home.filePath(QStringLiteral("a.txt")), "x"));
    QMimeData file;
    file.setUrls({QUrl::fromLocalFile(home.filePath(QStringLiteral("a.txt")))});
    QMimeData web;
    web.setUrls(
        {QUrl(QStringLiteral("https://example.org/a.txt")), QUrl(QStringLiteral("mailto:someone@example.org"))});
    bool called = false;
    const auto onDrop = [&called](const QList<QUrl>&) { called = true; };
    // Outlives both delegates, so a missing call cannot be explained by the receiver having gone.
    QObject receiver;
    {
        FolderGridDropDelegate gone;
        QObject::connect(&gone, &DropDelegate::filesDropped, &receiver, onDrop);
        // The delegate is destroyed at the end of this block, right after the drop began.
        gone.performDrop(&file);
    }
    FolderRowDropDelegate staying;
    QObject::connect(&staying, &DropDelegate::filesDropped, &receiver, onDrop);
    staying.performDrop(&web);
    // The order matters: pool work has to finish first, because what it posts to this thread is
    // delivered by processEvents. The other way round, a late call could go unnoticed.
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    EXPECT_FALSE(called);
}

} // namespace
