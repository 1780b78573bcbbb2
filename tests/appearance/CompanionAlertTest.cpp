// The one confirmation and alert of the program, on real widgets offscreen.
#include "ui/kit/CompanionAlert.h"

#include "AppearanceFixtures.h"
#include "support/ScopedAppearance.h"
#include "support/TempHome.h"
#include "ui/kit/CompanionStyle.h"
#include "ui/kit/ProgramIcon.h"

#include <QAccessible>
#include <QApplication>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace AppearanceFixtures;

namespace {

// A window for the alerts to hang from, as the program's do.
class CompanionAlertTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so no alert is opened on a
        // window that never showed.
        window.resize(600, 400);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    // A member, so each test gets its own window, which outlives the alerts that tests keep on the
    // stack.
    QWidget window;
};

TEST_F(CompanionAlertTest, ShowsTheProgramsIconABoldTitleAndThePlainMessage)
{
    // Holds a tag, an ampersand and a percent sign. QLabel's text() gives back the string as it
    // was set even for rich text, so it is the textFormat() check below that notices a label ready
    // to interpret the tag.
    const QString message = QStringLiteral("<b>not bold</b> & 100%");
    CompanionAlert alert(QStringLiteral("Companion Error"), message, &window);
    alert.addButton(QStringLiteral("OK"), CompanionAlert::ButtonRole::Cancel);
    alert.open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&alert));

    EXPECT_EQ(alert.windowTitle(), QStringLiteral("Companion Error"));
    EXPECT_EQ(alert.windowModality(), Qt::WindowModal);
    EXPECT_EQ(alert.titleLabel()->text(), QStringLiteral("Companion Error"));
    EXPECT_GE(alert.titleLabel()->font().weight(), QFont::Bold);
    // The check against the message's weight catches an alert that is bold throughout, which the
    // check before it would let pass.
    EXPECT_GT(alert.titleLabel()->font().weight(), alert.messageLabel()->font().weight());
    // Guards against an error's text being read as markup.
    EXPECT_EQ(alert.messageLabel()->text(), message);
    EXPECT_EQ(alert.messageLabel()->textFormat(), Qt::PlainText);

    // The program's own icon, not the toolkit's warning triangle.
    const QPixmap shown = alert.iconLabel()->pixmap();
    ASSERT_FALSE(shown.isNull());
    // Asked for at the shown pixmap's own device pixel ratio, so that both images have the same
    // number of pixels: at a ratio of 2, twice iconSize along each side.
    const QImage expected =
        ProgramIcon::icon()
            .pixmap(QSize(CompanionAlert::iconSize, CompanionAlert::iconSize), shown.devicePixelRatio())
            .toImage();
    // Both sides are converted to one format first, so that pixels are compared and not the way
    // they are stored.
    EXPECT_EQ(largestDifference(shown.toImage().convertToFormat(QImage::Format_ARGB32),
                                expected.convertToFormat(QImage::Format_ARGB32)),
              0);
    // Two blank images would also differ by 0. An opaque centre shows that there was an icon to
    // compare.
    EXPECT_EQ(qAlpha(expected.pixel(expected.width() / 2, expected.height() / 2)), 255);

    // Read as an alert named after its title.
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&alert);
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->role(), QAccessible::AlertMessage);
    EXPECT_EQ(accessible->text(QAccessible::Name), QStringLiteral("Companion Error"));
}

// Guards against a confirmation whose Return or Escape do what it asks about.
TEST_F(CompanionAlertTest, CancelIsTheDefaultForReturnAndEscapeAndGoesLast)
{
    // Return and the keypad's Enter are separate keys to Qt. Each key gets an alert of its own,
    // because the key press closes it.
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
        SCOPED_TRACE(::testing::Message() << "key " << int(key));
        // On the heap because WA_DeleteOnClose makes Qt delete the alert once it closes. After the
        // key press the checks read only the spies and the value of the cancel pointer, not the
        // alert or its buttons.
        auto* alert = new CompanionAlert(QStringLiteral("Remove Folder"),
                                         QStringLiteral("The Dock icon will also be removed."), &window);
        alert->setAttribute(Qt::WA_DeleteOnClose);
        QPushButton* remove =
            alert->addButton(QStringLiteral("Remove Folder"), CompanionAlert::ButtonRole::Destructive);
        QPushButton* cancel = alert->addButton(QStringLiteral("Cancel"), CompanionAlert::ButtonRole::Cancel);
        EXPECT_EQ(alert->defaultButton(), cancel);
        EXPECT_TRUE(cancel->isDefault());
        EXPECT_FALSE(remove->isDefault());
        // An autoDefault button becomes its dialog's default as soon as it has the focus, so with
        // this on, focusing the destructive button would hand it Return.
        EXPECT_FALSE(remove->autoDefault());
        EXPECT_EQ(CompanionStyle::buttonRole(remove), ButtonRole::Destructive);
        EXPECT_EQ(CompanionStyle::buttonRole(cancel), ButtonRole::Prominent);
        // Side by side, equally wide, the default one where the eye ends.
        alert->open();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(alert));
        // Positions are read only once the alert is exposed, when its layout has placed the
        // buttons.
        EXPECT_LT(remove->x(), cancel->x());
        EXPECT_EQ(remove->y(), cancel->y());
        EXPECT_EQ(remove->width(), cancel->width());

        // The spies have to be connected before the key is sent, as they record only what is
        // emitted afterwards.
        QSignalSpy clicked(alert, &CompanionAlert::buttonClicked);
        QSignalSpy finished(alert, &QDialog::finished);
        // Even with the destructive button focused, Return stays Cancel's.
        remove->setFocus();
        // A QPushButton that is neither default nor autoDefault ignores Return, and the key goes
        // on to its parent and so reaches the dialog.
        QTest::keyClick(remove, key);
        ASSERT_EQ(clicked.size(), 1);
        EXPECT_EQ(clicked.first().first().value<QPushButton*>(), cancel);
        // Exactly one: an alert that finished once for the click and again for the key would count
        // 2.
        ASSERT_EQ(finished.size(), 1);
        EXPECT_EQ(finished.first().first().toInt(), int(QDialog::Rejected));
    }
}

TEST_F(CompanionAlertTest, AnAlertsOnlyButtonIsItsDefault)
{
    CompanionAlert alert(QStringLiteral("Companion Error"), QStringLiteral("Signing failed."), &window);
    QPushButton* ok = alert.addButton(QStringLiteral("OK"), CompanionAlert::ButtonRole::Cancel);
    EXPECT_EQ(alert.defaultButton(), ok);
    EXPECT_TRUE(ok->isDefault());
    QSignalSpy clicked(&alert, &CompanionAlert::buttonClicked);
    alert.open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&alert));
    // Sent to the alert itself, so the result does not depend on a button having the focus.
    QTest::keyClick(&alert, Qt::Key_Return);
    ASSERT_EQ(clicked.size(), 1);
    // Still readable after closing, since this alert is on the stack and does not delete itself.
    EXPECT_EQ(alert.clickedButton(), ok);
    EXPECT_FALSE(alert.isVisible());
}

// Guards against a destructive button drawn like the others: its title is red, the default one is filled.
TEST_F(CompanionAlertTest, DestructiveButtonIsDrawnRedAndTheDefaultInTheAccent)
{
    for (const ColorScheme scheme : {ColorScheme::Light, ColorScheme::Dark}) {
        SCOPED_TRACE(scheme == ColorScheme::Dark ? "dark" : "light");
        // Set before the alert is built and undone at the end of each pass, so the alert goes
        // through its whole life in one scheme.
        const ScopedAppearance appearance(scheme);
        CompanionAlert alert(QStringLiteral("Reset Companion?"), QStringLiteral("This cannot be undone."), &window);
        QPushButton* reset =
            alert.addButton(QStringLiteral("Reset Everything"), CompanionAlert::ButtonRole::Destructive);
        QPushButton* cancel = alert.addButton(QStringLiteral("Cancel"), CompanionAlert::ButtonRole::Cancel);
        alert.open();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&alert));
        // The largest lead of red over the stronger of green and blue. A pixel of (220, 60, 50)
        // gives 160; white and greys give 0, and a blue such as (0, 122, 255) gives -255, which
        // the starting value of 0 hides.
        const auto redness = [](const QImage& image) {
            int most = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x) {
                    const QColor c = image.pixelColor(x, y);
                    most = std::max(most, c.red() - std::max(c.green(), c.blue()));
                }
            return most;
        };
        const QImage resetImage = reset->grab().toImage();
        const QImage cancelImage = cancel->grab().toImage();
        EXPECT_GT(redness(resetImage), 120);
        EXPECT_LT(redness(cancelImage), 30);
        const QColor accent = ColorSchemes::defaultAccent(scheme);
        // A point inside the bezel, past the room for the focus ring and left of the centred
        // title, so the fill is read and not a letter.
        const QColor middle = cancelImage.pixelColor(CompanionStyle::focusRingWidth + 4, cancelImage.height() / 2);
        EXPECT_TRUE(near(middle, accent, 3));
    }
}

} // namespace
