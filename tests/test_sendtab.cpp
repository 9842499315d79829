// The "Create Message" tab: the target choice, the domain counter, Clear, and the checks of Send Now
// that stop a message before anything is sent, with the review window that confirms a group send.
#include "console/frmProgress.h"
#include "console/frmReview.h"
#include "console/mainform.h"
#include "console/program.h"
#include "tests/support/testprogram.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <gtest/gtest.h>

using namespace corvane;
using namespace corvane::test;

namespace {

// Reads the active WindowText colour from the palette, which is where the tab shows the chosen
// option in blue.
QColor textColour(QWidget* w)
{
    return w->palette().color(QPalette::Active, QPalette::WindowText);
}
const QColor kBlue(0, 0, 255);
const QColor kBlack(0, 0, 0);
const QColor kRed(255, 0, 0);

} // namespace

class SendTab : public ::testing::Test {
protected:
    // STARTUP 0, DOMAIN_ENABLE 1 and the MESSENGER service are set before start(), since the
    // settings are read when the program starts. The boxes shown during startup are then cleared,
    // so each test sees only its own boxes.
    void SetUp() override
    {
        t.setSetting(QStringLiteral("STARTUP"), QStringLiteral("0"));
        t.setSetting(QStringLiteral("DOMAIN_ENABLE"), QStringLiteral("1"));
        t.setSetting(QStringLiteral("SERVICE"), QStringLiteral("MESSENGER"));
        t.start();
        m = &t.main();
        m1 = &t.program().module1();
        t.dialogs->shown.clear();
    }
    void group(const QString& name, const QByteArray& bytes) { t.addGroup(name, bytes); }
    // The operator clicks the group in the list.
    void clickGroup(const QString& name) { ASSERT_TRUE(t.clickGroup(name)) << name.toStdString(); }
    // Clicks the button rather than calling its handler, so nothing happens while the button is
    // disabled. TheReviewHoldsTheMainWindowAndEnterSendsWhatItShows relies on this.
    void sendNow() { m->tab1butSend->click(); }
    QStringList boxes() const { return t.dialogs->texts(); }

    TestProgram t;
    forms::mainform* m = nullptr;
    Module1* m1 = nullptr;
};

TEST_F(SendTab, TargetOptionsSetTheirControls)
{
    selectOption(m->tab1opt1);
    EXPECT_TRUE(m->tab1filelist->isEnabled());
    EXPECT_TRUE(m->tab1lblgroup->isEnabled());
    EXPECT_FALSE(m->tab1sendcpu->isEnabled());
    EXPECT_FALSE(m->tab1lblcpu->isEnabled());
    EXPECT_EQ(textColour(m->tab1opt1), kBlue);
    EXPECT_EQ(textColour(m->tab1lblgroup), kBlue);
    EXPECT_EQ(textColour(m->tab1opt2), kBlack);
    EXPECT_EQ(textColour(m->tab1lblcpu), kBlack);

    group(QStringLiteral("SALES.mit"), "pc01\r\n\r\nPC03\r\n");
    clickGroup(QStringLiteral("SALES.mit"));
    EXPECT_EQ(m1->SelectedGroupFile, "SALES.mit");
    // "pc01", "" and "PC03" are three lines. The counter counts lines, not names.
    EXPECT_EQ(m->lblGroupNodesCtr->text(), "3 Nodes") << "an empty line in the middle counts";

    selectOption(m->tab1opt2);
    m->tab1sendcpu->setText(QStringLiteral("pc9"));
    EXPECT_FALSE(m->tab1filelist->isEnabled());
    EXPECT_TRUE(m->tab1sendcpu->isEnabled());
    EXPECT_EQ(m->lblGroupNodesCtr->text(), "");
    EXPECT_EQ(m->tab1lblcpu->text(), "Computer:");
    EXPECT_EQ(textColour(m->tab1opt2), kBlue);
    EXPECT_EQ(textColour(m->tab1lblcpu), kBlue);
    EXPECT_EQ(textColour(m->tab1opt1), kBlack);
    EXPECT_EQ(m1->SelectedGroupFile, "SALES.mit") << "no option handler forgets the group";

    // Switching to the domain option clears the target box, and the computer label becomes
    // "Domain:".
    selectOption(m->tab1opt3);
    EXPECT_EQ(m->tab1lblcpu->text(), "Domain:");
    EXPECT_EQ(m->tab1sendcpu->text(), "") << "the target box is emptied";
    EXPECT_EQ(textColour(m->tab1opt3), kBlue);
    EXPECT_EQ(textColour(m->tab1lblcpu), kBlue);
    EXPECT_EQ(textColour(m->tab1opt2), kBlack);
}

TEST_F(SendTab, DomainCounterTurnsRedPast128AndResetsOnAnotherTarget)
{
    selectOption(m->tab1opt3);
    // 128 characters is still within the limit: the counter reads 128/128 in black. At 129 the
    // counter turns red, and the status panel asks for a shorter message.
    m->messtext->setText(QString(128, QLatin1Char('x')));
    EXPECT_EQ(m->tab1Frame1->title(), "Message:  Character Count [128/128]");
    EXPECT_EQ(textColour(m->tab1Frame1), kBlack);
    m->messtext->setText(QString(129, QLatin1Char('x')));
    EXPECT_EQ(m->tab1Frame1->title(), "Message:  Character Count [129/128]");
    EXPECT_EQ(textColour(m->tab1Frame1), kRed);
    EXPECT_EQ(m->panelText(1), "Status: Please shorten your message, a Domain is limited to 128 characters.");

    m->tab1sendcpu->setText(QStringLiteral("WORKGROUP"));
    // Leaving the domain option drops the counter from the frame title and clears the target box.
    // Later edits do not bring the counter back.
    selectOption(m->tab1opt2);
    EXPECT_EQ(m->tab1Frame1->title(), "Message");
    EXPECT_EQ(textColour(m->tab1Frame1), kBlack);
    EXPECT_EQ(m->tab1sendcpu->text(), "");
    m->messtext->setText(QStringLiteral("a change"));
    EXPECT_EQ(m->tab1Frame1->title(), "Message") << "only a domain counts characters";
}

TEST_F(SendTab, SendCommandsFollowTheMessageAndClearDisablesThem)
{
    const auto sixEnabled = [&](bool on) {
        // The same three commands exist as buttons and as menu actions, and all six must follow
        // the message.
        for (QWidget* w : {static_cast<QWidget*>(m->tab1butSend), static_cast<QWidget*>(m->butTest),
                           static_cast<QWidget*>(m->butSchedule)})
            EXPECT_EQ(w->isEnabled(), on) << w->objectName().toStdString();
        for (QAction* a : {m->mnuSend, m->mnuPreview, m->mnuSchedule})
            EXPECT_EQ(a->isEnabled(), on) << a->objectName().toStdString();
    };
    m->messtext->setText(QString());
    sixEnabled(false);
    m->messtext->setText(QStringLiteral("Fire drill at 3"));
    sixEnabled(true);

    // Clear puts the template text back and disables the six commands even though the box is not
    // empty. Only a further edit enables them again.
    m1->TemplateText = QStringLiteral("Line one\r\nLine two");
    m->tab1butclear->click();
    EXPECT_EQ(m->messtext->text(), "Line one\r\nLine two");
    sixEnabled(false);
    m->messtext->insertPlainText(QStringLiteral("!"));
    sixEnabled(true);
}

TEST_F(SendTab, RefusalsComeInTheirOrderAndKeepEveryField)
{
    // Nothing chosen and nothing typed: only the message is complained about.
    selectOption(m->tab1opt1);
    m->messtext->setText(QString());
    // The handler is called directly, because with an empty message the Send Now button is
    // disabled and a click would do nothing.
    m->tab1butSend_Click();
    EXPECT_EQ(boxes(), QStringList{"A Message is required!"});
    EXPECT_EQ(t.dialogs->last()->title, "Corvane - Information");
    EXPECT_EQ(t.dialogs->last()->icon, MsgIcon::Information);
    // The status line is set before the checks run, so it stays set even when the send is refused.
    EXPECT_EQ(m->panelText(1), "Status: Preparing Message for distribution...");

    // HTML chosen without a page: refused even though the box has text.
    selectOption(m->optWinsock);
    // The HTML check comes before the target checks, and it refuses even when the message box has
    // text.
    selectOption(m->optHTML);
    m->txtPathtoHTML->clear();
    t.dialogs->shown.clear();
    m->tab1butSend_Click();
    EXPECT_EQ(boxes(), QStringList{"A HTML file is required.  Click Browse on the Client Options tab to chose your "
                                   "HTML file!"});
    selectOption(m->optPlain);
    m->messtext->setText(QStringLiteral("Lunch is served"));

    // The main window is shown before each try so it can be checked afterwards. A refusal opens
    // neither the review nor the progress window, and it leaves the message as typed.
    const auto refusedWith = [&](const QString& text) {
        t.dialogs->shown.clear();
        m->show();
        sendNow();
        EXPECT_EQ(boxes(), QStringList{text});
        EXPECT_EQ(t.dialogs->last()->icon, MsgIcon::None);
        EXPECT_EQ(t.dialogs->last()->title, "Corvane - Information");
        EXPECT_TRUE(m->isVisible());
        EXPECT_FALSE(t.program().frmReviewLoaded());
        EXPECT_FALSE(t.program().frmProgressLoaded());
        EXPECT_EQ(m->messtext->text(), "Lunch is served");
    };
    selectOption(m->tab1opt1);
    m1->SelectedGroupFile.clear();
    refusedWith(QStringLiteral("You need to select a Group to send the message to."));

    group(QStringLiteral("EMPTY.mit"), "");
    clickGroup(QStringLiteral("EMPTY.mit"));
    EXPECT_EQ(m->lblGroupNodesCtr->text(), "0 Nodes");
    refusedWith(QStringLiteral("There are No Computers in this group!"));

    // Two names followed by a blank line is refused with the same box as an empty group.
    group(QStringLiteral("TRAIL.mit"), "PC01\r\nPC02\r\n\r\n");
    clickGroup(QStringLiteral("TRAIL.mit"));
    refusedWith(QStringLiteral("There are No Computers in this group!"));
    EXPECT_EQ(m1->SelectedGroupFile, "TRAIL.mit");

    selectOption(m->tab1opt2);
    refusedWith(QStringLiteral("You need to enter a Computer to send the message to."));
    // TargetCount stays 0, so no target was counted before the refusal.
    EXPECT_EQ(m1->TargetCount, 0) << "nothing was tried";
}

TEST_F(SendTab, DomainMessageOver128IsRefusedBeforeAnyNode)
{
    selectOption(m->tab1opt3);
    m->messtext->setText(QString(129, QLatin1Char('d')));
    m->tab1sendcpu->setText(QStringLiteral("workgroup"));
    sendNow();
    EXPECT_EQ(boxes(), QStringList{"Your Message to the Domain/Workgroup cannot be longer then 128 characters.  "
                                   "Please shorten your message or send the message in sections to the "
                                   "Domain/Workgroup."});
    // The title says Error but the icon is Information. The test pins both as they are.
    EXPECT_EQ(t.dialogs->last()->title, "Corvane - Error");
    EXPECT_EQ(t.dialogs->last()->icon, MsgIcon::Information);
    EXPECT_TRUE(m->isVisible()) << "the main window comes back";
    EXPECT_FALSE(t.program().frmProgress().isVisible());
    EXPECT_FALSE(t.program().frmNodeStatusLoaded());
    EXPECT_EQ(m1->TargetCount, 0);
    // The first target name stays empty, so the refusal comes before any node is read.
    EXPECT_EQ(m1->TargetNames[0], "");
}

TEST_F(SendTab, ReviewShowsTheGroupAndCancelSendsNothing)
{
    group(QStringLiteral("OFFICE.mit"), "pc01\r\n\r\nPC03\r\n");
    selectOption(m->tab1opt1);
    clickGroup(QStringLiteral("OFFICE.mit"));
    m->messtext->setText(QStringLiteral("Two\r\nlines"));
    m->show();
    m->mnuSend->trigger();
    ASSERT_TRUE(t.program().frmReviewLoaded());
    forms::frmReview& review = t.program().frmReview();
    EXPECT_TRUE(review.isVisible());
    EXPECT_EQ(review.windowTitle(), "Confirmation Required");
    EXPECT_EQ(review.lblGroup->text(), "OFFICE.mit");
    // A blank line in the middle still counts, so the review shows 3 for "pc01", "" and "PC03".
    EXPECT_EQ(review.lblNodes->text(), "3");
    EXPECT_EQ(review.txtMess->text(), "Two\r\nlines");
    EXPECT_TRUE(m->isVisible()) << "the main window stays while the review is open";
    EXPECT_FALSE(review.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_TRUE(boxes().isEmpty());

    // Cancel closes the review, shows a box and leaves the main window up, with nothing sent.
    review.butCancel->click();
    EXPECT_FALSE(t.program().frmReviewLoaded());
    EXPECT_TRUE(m->isVisible());
    EXPECT_EQ(boxes(), QStringList{"Your message to the group was cancelled!."});
    EXPECT_EQ(t.dialogs->last()->icon, MsgIcon::Information);
    EXPECT_FALSE(t.program().frmProgressLoaded());
    EXPECT_EQ(m1->TargetCount, 0);
}

TEST_F(SendTab, TheReviewHoldsTheMainWindowAndEnterSendsWhatItShows)
{
    group(QStringLiteral("A.mit"), "127.0.0.1\r\n");
    group(QStringLiteral("B.mit"), "PC01\r\nPC02\r\n");
    selectOption(m->tab1opt1);
    m->messtext->setText(QStringLiteral("first"));
    clickGroup(QStringLiteral("A.mit"));
    m->show();
    sendNow();
    forms::frmReview& review = t.program().frmReview();
    EXPECT_FALSE(m->isEnabled()) << "the main window takes no input while the review is open";
    // The main window is disabled while the review is open, so this click does nothing. The same
    // review form stays loaded.
    sendNow();
    EXPECT_EQ(&t.program().frmReview(), &review) << "a disabled Send Now does nothing";

    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    // Return in the message box of the review confirms the send. The review unloads, the main
    // window is re-enabled and hidden, and the messenger is called once, with the first group
    // address as the first target.
    QCoreApplication::sendEvent(review.txtMess, &enter);
    EXPECT_FALSE(t.program().frmReviewLoaded());
    EXPECT_TRUE(m->isEnabled());
    EXPECT_FALSE(m->isVisible());
    ASSERT_EQ(t.messenger->calls.size(), 1);
    EXPECT_EQ(t.messenger->calls[0].message(), "first");
    EXPECT_EQ(m1->TargetNames[0], "127.0.0.1");
}

TEST_F(SendTab, AGroupLargerThanTheResultsIsRefused)
{
    QByteArray lines;
    // A group of 6002 names, one more than the TargetNames array, which holds 6001 entries.
    for (int i = 0; i < 6002; ++i)
        lines += "PC" + QByteArray::number(i) + "\r\n";
    group(QStringLiteral("HUGE.mit"), lines);
    selectOption(m->tab1opt1);
    clickGroup(QStringLiteral("HUGE.mit"));
    m->messtext->setText(QStringLiteral("hello"));
    sendNow();
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_TRUE(boxes()[0].contains(QStringLiteral("6002"))) << boxes()[0].toStdString();
    EXPECT_FALSE(t.program().frmReviewLoaded());

    // The distribution refuses it by itself too, whoever calls it.
    t.dialogs->shown.clear();
    m->hide();
    // SendDistribution is called directly, with the main window hidden, to show that it refuses by
    // itself. It shows one box, brings the main window back, keeps both arrays at their sizes
    // (6001 and 10001), and leaves GroupLines[0] empty.
    m1->SendDistribution(QStringLiteral("1"));
    EXPECT_EQ(boxes().size(), 1);
    EXPECT_TRUE(m->isVisible());
    EXPECT_EQ(m1->TargetCount, 0);
    EXPECT_EQ(m1->TargetNames.size(), 6001u);
    EXPECT_EQ(m1->GroupLines.size(), 10001u);
    EXPECT_EQ(m1->GroupLines[0], "") << "no line was taken";
    EXPECT_FALSE(t.program().frmNodeStatusLoaded());
}

TEST_F(SendTab, AGroupFileGoneSinceItWasClickedIsRefused)
{
    group(QStringLiteral("GONE.mit"), "PC01\r\n");
    selectOption(m->tab1opt1);
    clickGroup(QStringLiteral("GONE.mit"));
    // The file is deleted after it was chosen. The send reads it again and refuses with a box that
    // names the file.
    QFile::remove(t.path(QStringLiteral("Groups/GONE.mit")));
    m->messtext->setText(QStringLiteral("hello"));
    sendNow();
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_TRUE(boxes()[0].contains(QStringLiteral("GONE.mit")));
    EXPECT_FALSE(t.program().frmReviewLoaded());
    EXPECT_TRUE(m->isVisible());
}

TEST_F(SendTab, ProgressPaintsNowAndHoldsFastChangesForTheNextFrame)
{
    forms::frmProgress& progress = t.program().frmProgress();
    EXPECT_EQ(progress.windowTitle(), "Distribution Progress");
    EXPECT_FALSE(progress.windowFlags() & Qt::WindowCloseButtonHint);
    progress.show();
    // The first Refresh paints at once and leaves updates on. A second change in the same frame
    // turns updates off until the next frame, and waitFor polls until they are on again.
    progress.Refresh();
    EXPECT_TRUE(progress.updatesEnabled()) << "the first change is painted at once";
    progress.lblNode->setText(QStringLiteral("PC02"));
    progress.Refresh();
    EXPECT_FALSE(progress.updatesEnabled()) << "a change within the same frame waits for the next";
    EXPECT_TRUE(waitFor([&] { return progress.updatesEnabled(); }))
        << "the held change is painted without a further node";
    EXPECT_EQ(progress.lblNode->text(), "PC02");
}

TEST_F(SendTab, AGroupChosenWithTheKeyboardIsChosenAndATabSwitchForgetsIt)
{
    group(QStringLiteral("A.mit"), "PC01\r\n");
    group(QStringLiteral("B.mit"), "PC01\r\nPC02\r\n");
    selectOption(m->tab1opt1);
    clickGroup(QStringLiteral("A.mit"));
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    // A Down key moves the list to B.mit and updates the chosen group and its node count, just as
    // a click does.
    QCoreApplication::sendEvent(m->tab1filelist, &down);
    EXPECT_EQ(m1->SelectedGroupFile, "B.mit");
    EXPECT_EQ(m->lblGroupNodesCtr->text(), "2 Nodes");

    // Leaving the first tab and coming back clears the chosen group, the list selection and the
    // list's file name.
    m->SSTab1->setCurrentIndex(1);
    m->SSTab1->setCurrentIndex(0);
    EXPECT_EQ(m1->SelectedGroupFile, "");
    EXPECT_TRUE(m->tab1filelist->selectedItems().isEmpty()) << "no group is shown chosen";
    EXPECT_EQ(m->tab1filelist->fileName(), "");
}

TEST_F(SendTab, TabGoesFromTheTargetToTheMessageToTheSendCommands)
{
    const QList<QWidget*> expected{m->tab1opt1,    m->tab1opt2, m->tab1opt3,    m->tab1filelist,
                                   m->tab1sendcpu, m->messtext, m->tab1butSend, m->tab1butclear};
    QList<QWidget*> order;
    // Follows the focus chain from the first option and keeps only the listed widgets, in the
    // order Tab reaches them.
    for (QWidget* w = m->tab1opt1; order.size() < expected.size(); w = w->nextInFocusChain()) {
        if (expected.contains(w))
            order << w;
    }
    EXPECT_EQ(order, expected);
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    // Tab in the message box moves focus instead of inserting a tab character.
    QCoreApplication::sendEvent(m->messtext, &tab);
    EXPECT_FALSE(m->messtext->text().contains(QLatin1Char('\t')));
}
