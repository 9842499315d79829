// The message wizard, driven through its own buttons on the real windows: both roads end to end, the
// time-out minutes, and its Close command.
#include "assistants/frmOptions.h"
#include "assistants/frmWizard.h"
#include "console/mainform.h"
#include "tests/support/testprogram.h"

#include <gtest/gtest.h>

using namespace corvane;
using namespace corvane::test;

// Each test runs against a fresh TestProgram: the STARTUP setting is stored before start so the
// start sees it, a group file listing two PCs is added, and the main window's Wizard button opens
// the wizard before the test body runs. The helpers click the wizard's own Forward and Back
// buttons. visibleFrames reports which of the eight step frames are shown. The tests then read the
// main window, module1 and the options form to see what each step or Finish passed on. Closing the
// wizard unloads it, so tests that reopen it wait for the unload first.
class Wizard : public ::testing::Test {
protected:
    void SetUp() override
    {
        t.setSetting("STARTUP", "0");
        t.start();
        // The two CRLF-separated names are what the main window later counts as "2 Nodes".
        t.addGroup("SALES.mit", "PC1\r\nPC2\r\n");
        t.main().butWizard->click();
    }
    forms::frmWizard& w() { return t.program().frmWizard(); }
    void next() { w().butFwd->click(); }
    void back() { w().butBack->click(); }
    // isVisibleTo is taken relative to the wizard, so a frame counts as shown even while the
    // wizard itself is hidden; indices run 0 to 7 and need not equal the step number minus one.
    std::vector<int> visibleFrames()
    {
        std::vector<int> steps;
        for (int i = 0; i < 8; ++i)
            if (w().frmStep[i]->isVisibleTo(&w()))
                steps.push_back(i);
        return steps;
    }
    TestProgram t;
};

TEST_F(Wizard, NuvoClientWithAGroupAndAnHtmlPageFillsTheMainWindow)
{
    forms::mainform& m = t.main();
    EXPECT_FALSE(m.isVisible());
    ASSERT_TRUE(w().isVisible());
    EXPECT_EQ(w().windowTitle(), "Corvane Wizard - Step 1 of 8");
    EXPECT_EQ(w().lblQuestion->text(), " Welcome to the Corvane Wizard!");
    EXPECT_TRUE(w().txtDetail->text().startsWith("The Corvane wizard will guide you through the stages of creating a "
                                                 "message to send to your client PCs.\r\n\r\nThe steps vary"));
    EXPECT_FALSE(w().butBack->isEnabled());

    next(); // the delivery mode: the Nuvo client is chosen already
    next();
    EXPECT_EQ(w().windowTitle(), "Corvane Wizard - Step 3 of 8");
    EXPECT_EQ(visibleFrames(), std::vector<int>{2});
    // With the Nuvo client chosen, the domain target is not offered.
    EXPECT_FALSE(w().optDomain->isEnabled());
    w().optGroup->click();
    ASSERT_TRUE(w().FileGroupDir->selectFile("SALES.mit"));
    next();
    w().txtHeadline->setText("Printer outage");
    w().txtTitle->setText("IT Department");
    next();
    // The date box starts ticked here, so this click unticks it; the main window then expects
    // chkDate off and ShowDate "NO".
    w().chkDate->click();
    w().txtFrom->setText("Helpdesk");
    next();
    // Two clicks of Add make the label read 7 minutes, and the same 7 must reach module1 and the
    // main window's minutes label.
    w().butAdd->click();
    w().butAdd->click();
    EXPECT_EQ(w().lblMessShow->text(), "The message will Show for [7] minutes.");
    next();
    w().optHTML->click();
    EXPECT_TRUE(w().butBrowse->isEnabled());
    // The file is queued before Browse is clicked, so the chooser returns this path, and the shown
    // list records the dialog's title.
    t.dialogs->chooseFile("/srv/notices/outage.html");
    w().butBrowse->click();
    EXPECT_EQ(t.dialogs->shown.back().title, "Select a HTML File to import...");
    next();

    // A page leaves nothing to type: the format step stays on the screen under "Finish".
    EXPECT_EQ(w().windowTitle(), "Corvane Wizard - Step 8 of 8");
    EXPECT_EQ(w().butFwd->text(), "Finish");
    EXPECT_EQ(visibleFrames(), std::vector<int>{6});
    EXPECT_EQ(w().lblQuestion->text(), "(Q): What type of message format do you want to send?");
    next();

    EXPECT_FALSE(w().isVisible());
    EXPECT_TRUE(m.isVisible());
    // The last box shown is the completion notice raised by Finish.
    const ShownBox& box = t.dialogs->shown.back();
    EXPECT_EQ(box.title, "Corvane - Wizard Completed");
    EXPECT_EQ(box.icon, MsgIcon::Information);
    EXPECT_EQ(box.text, "The message wizard is now complete.  All the information has been entered into Corvane to "
                        "send your message distribution.\r\n\r\nClick the Send Now button to begin sending your "
                        "message!");
    EXPECT_TRUE(m.optWinsock->isChecked());
    EXPECT_TRUE(m.tab1opt1->isChecked());
    EXPECT_EQ(t.program().module1().SelectedGroupFile, "SALES.mit");
    EXPECT_EQ(m.lblGroupNodesCtr->text(), "2 Nodes");
    EXPECT_EQ(m.txtMainHeadline->text(), "Printer outage");
    EXPECT_EQ(m.txtWintitle->text(), "IT Department");
    EXPECT_FALSE(m.chkDate->isChecked());
    EXPECT_EQ(t.program().module1().ShowDate, "NO");
    EXPECT_TRUE(m.chkTime->isChecked());
    EXPECT_EQ(t.options().txtAlias->text(), "Helpdesk");
    EXPECT_TRUE(m.chkTimeOut->isChecked());
    EXPECT_EQ(t.program().module1().TimeOutMinutes, 7);
    EXPECT_EQ(m.lblMinutesDisplay->text(), "Show Message for [7] minutes.");
    EXPECT_TRUE(m.optHTML->isChecked());
    EXPECT_EQ(m.txtPathtoHTML->text(), "/srv/notices/outage.html");
    // With an HTML page, the message text is a fixed placeholder line followed by the page's path.
    EXPECT_EQ(m.messtext->text(), "<A HTML file will be used as the message to send>\r\n\r\n/srv/notices/outage.html");
    EXPECT_TRUE(m.tab1butSend->isEnabled());

    // Finish only hides the wizard: the next showing starts again at the welcome, Single Computer chosen.
    m.butWizard->click();
    EXPECT_EQ(w().windowTitle(), "Corvane Wizard - Step 1 of 8");
    EXPECT_EQ(visibleFrames(), std::vector<int>{0});
    EXPECT_EQ(w().butFwd->text(), "Next...");
    EXPECT_TRUE(w().optSingle->isChecked());
    EXPECT_TRUE(w().optHTML->isChecked()) << "the format is kept";
}

TEST_F(Wizard, MessengerGoesFromTheTargetStraightToTheMessageAndBack)
{
    next();
    w().optMessenger->click();
    // Choosing Messenger enables its note and greys out the Nuvo client's note.
    EXPECT_TRUE(w().lblMessNote->isEnabled());
    EXPECT_FALSE(w().lblNuvonote->isEnabled());
    next();
    ASSERT_TRUE(w().optDomain->isEnabled()) << "DOMAIN_ENABLE=0 offers the domain";
    w().optDomain->click();
    w().txtTarget->setText("WORKGRP");
    next();
    // On the Messenger road the next step after the target is the message text, frame 7, titled
    // step 8 and already ending in Finish.
    EXPECT_EQ(w().windowTitle(), "Corvane Wizard - Step 8 of 8");
    EXPECT_EQ(visibleFrames(), std::vector<int>{7});
    EXPECT_EQ(w().butFwd->text(), "Finish");
    EXPECT_EQ(w().lblQuestion->text(), "(Q): What message text do you want to send?");

    // Back skips the untaken steps and lands on the target step again, restoring the Next...
    // caption.
    back();
    EXPECT_EQ(w().windowTitle(), "Corvane Wizard - Step 3 of 8");
    EXPECT_EQ(visibleFrames(), std::vector<int>{2});
    EXPECT_EQ(w().butFwd->text(), "Next...");
    // The target step applies the administrator's switches again, which end on the group target.
    EXPECT_TRUE(w().optGroup->isChecked());
    w().optDomain->click();
    w().txtTarget->setText("WORKGRP");
    next();
    w().txtMessage->setText("Server reboot at 18:00\r\nSave your work.");
    next();

    forms::mainform& m = t.main();
    EXPECT_TRUE(m.isVisible());
    EXPECT_TRUE(m.optMessenger->isChecked());
    // A domain target shows in the main window as tab1opt3 with the typed name in tab1sendcpu.
    EXPECT_TRUE(m.tab1opt3->isChecked());
    EXPECT_EQ(m.tab1sendcpu->text(), "WORKGRP");
    EXPECT_TRUE(m.optPlain->isChecked());
    EXPECT_EQ(m.messtext->text(), "Server reboot at 18:00\r\nSave your work.");
    EXPECT_EQ(t.dialogs->shown.back().title, "Corvane - Wizard Completed");
}

// Started from another tab, the wizard leaves the main window on "Create Message" with its target:
// the tab's own reset comes before the wizard's choices, not at the operator's next click.
TEST_F(Wizard, ItLeavesTheMainWindowOnTheCreateMessageTabWithItsChoices)
{
    forms::mainform& m = t.main();
    // Closing unloads the wizard only after the event loop runs, so the test waits before
    // reopening it from another tab through the menu.
    w().close();
    ASSERT_TRUE(waitFor([&] { return !t.program().frmWizardLoaded(); }));
    m.SSTab1->setCurrentIndex(2);
    m.mnuWizard->trigger();
    next();
    w().optMessenger->click();
    next();
    w().optSingle->click();
    w().txtTarget->setText("PC7");
    next();
    w().txtMessage->setText("Lunch is served");
    next();

    EXPECT_TRUE(m.isVisible());
    // Finish itself switches the main window back to the first tab.
    EXPECT_EQ(m.SSTab1->currentIndex(), 0);
    m.SSTab1->setCurrentIndex(0); // the operator's click on the tab changes nothing
    // Single Computer in the wizard becomes tab1opt2 in the main window.
    EXPECT_TRUE(m.tab1opt2->isChecked());
    EXPECT_EQ(m.tab1sendcpu->text(), "PC7");
    EXPECT_EQ(m.messtext->text(), "Lunch is served");
}

TEST_F(Wizard, ASenderLeftAsItIsKeepsTheAliasInUse)
{
    w().close();
    ASSERT_TRUE(waitFor([&] { return !t.program().frmWizardLoaded(); }));
    // The alias is set while the wizard is unloaded, so the next load fills the sender box from
    // it.
    t.options().txtAlias->setText("OPS");
    t.main().butWizard->click();
    // Four clicks on the Nuvo road reach the sender step, frame 4.
    for (int i = 0; i < 4; ++i)
        next();
    ASSERT_EQ(visibleFrames(), std::vector<int>{4});
    EXPECT_EQ(w().txtFrom->text(), "OPS");
    // Four more clicks carry the remaining default choices through to Finish without touching the
    // sender box.
    for (int i = 0; i < 4; ++i)
        next();
    ASSERT_FALSE(w().isVisible());
    EXPECT_EQ(t.options().txtAlias->text(), "OPS");
}

TEST_F(Wizard, TimeOutMinutesStopAtOneAndTheCloseCommandStartsAfresh)
{
    // Five clicks reach the time-out step, frame 5.
    for (int i = 0; i < 5; ++i)
        next();
    ASSERT_EQ(visibleFrames(), std::vector<int>{5});
    // After eight clicks of Minus the label reads 1, so the count goes no lower.
    for (int i = 0; i < 8; ++i)
        w().butMinus->click();
    EXPECT_EQ(w().lblMessShow->text(), "The message will Show for [1] minutes.");
    // Unticking the time-out greys out both minute buttons.
    w().chkTimeOut->click();
    EXPECT_FALSE(w().butAdd->isEnabled());
    EXPECT_FALSE(w().butMinus->isEnabled());
    // The main window is checked while the wizard is still open, so the time-out values are handed
    // over on leaving the step, not at Finish.
    next();
    // Unticked, the main window still takes the wizard's minutes.
    EXPECT_FALSE(t.main().chkTimeOut->isChecked());
    EXPECT_EQ(t.program().module1().TimeOutMinutes, 1);
    back();
    EXPECT_EQ(w().lblMessShow->text(), "The message will Show until the user closes the message window.");

    w().txtHeadline->setText("kept until the window closes");
    // Close, unlike Finish, unloads the wizard, so the typed headline and the unticked time-out
    // are gone when it is opened again.
    w().close();
    EXPECT_TRUE(t.main().isVisible());
    EXPECT_TRUE(waitFor([&] { return !t.program().frmWizardLoaded(); }));
    t.main().butWizard->click();
    EXPECT_EQ(w().windowTitle(), "Corvane Wizard - Step 1 of 8");
    EXPECT_TRUE(w().txtHeadline->text().isEmpty());
    EXPECT_TRUE(w().chkTimeOut->isChecked());
}
