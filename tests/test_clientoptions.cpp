// The "Client Options" tab: the delivery modes with their service check, the message format, the
// client window options and the time-out minutes.
#include "assistants/frmOptions.h"
#include "console/mainform.h"
#include "tests/support/testprogram.h"

#include <gtest/gtest.h>

using namespace corvane;
using namespace corvane::test;

namespace {

// Registry key whose "Start" value the tests read and change. Every registry call here passes it
// together with the localMachine root below.
const char* const messengerKey = "SYSTEM\\CurrentControlSet\\Services\\Messenger";
constexpr std::uint32_t localMachine = 0x80000002;
// Must match exactly the text the message box shows once HTML format is chosen. After a page is
// browsed, the box holds this text, then two CR LF pairs, then the page's path.
const QString placeholder = QStringLiteral("<A HTML file will be used as the message to send>");

// Reads the Active WindowText colour from the option's palette. The mode tests expect blue
// (0,0,255) on the chosen delivery mode and black on the other one.
QColor textColour(QRadioButton* option)
{
    return option->palette().color(QPalette::Active, QPalette::WindowText);
}

} // namespace

class ClientOptions : public ::testing::Test {
protected:
    // Runs before each test body. Tests that need more settings add them afterwards and before
    // t.start(), so every program in this fixture also starts with STARTUP=0.
    void SetUp() override { t.setSetting("STARTUP", "0"); }
    // Reads through the program's own platform registry, so it sees what the program wrote. A
    // failed read is recorded as a non-fatal failure and the helper returns 0.
    std::uint32_t messengerStart()
    {
        std::uint32_t value = 0;
        EXPECT_TRUE(t.program().platform().registry->dword(localMachine, messengerKey, "Start", value));
        return value;
    }
    // Opens, writes and closes the key. ASSERT_EQ in a void helper returns only from the helper,
    // so the calling test carries on after a failed open or write.
    void setMessengerStart(std::uint32_t value)
    {
        IRegistry& registry = *t.program().platform().registry;
        int handle = 0;
        ASSERT_EQ(registry.openKey(localMachine, messengerKey, handle), 0);
        ASSERT_EQ(registry.setDword(handle, "Start", value), 0);
        registry.closeKey(handle);
    }
    // Counts every box titled "Corvane - Service" shown so far in the run. The count is never
    // reset, so tests compare running totals (1, then 2, then still 2).
    int serviceBoxes() const
    {
        int n = 0;
        for (const ShownBox& box : t.dialogs->shown)
            n += box.title == QLatin1String("Corvane - Service") ? 1 : 0;
        return n;
    }
    // These 18 controls are all disabled in Messenger mode. In client mode all but four of them
    // are enabled: the HTML path, Browse and the two minute buttons.
    std::vector<QWidget*> clientControls(forms::mainform& m)
    {
        return {m.frmNuvoOpt,      m.frmNuvofor, m.frmNuvotime, m.lblWinTitle,       m.txtWintitle, m.lblMainHeadline,
                m.txtMainHeadline, m.chkDate,    m.chkTime,     m.optPlain,          m.optHTML,     m.lblHTML,
                m.txtPathtoHTML,   m.butBrowse,  m.chkTimeOut,  m.lblMinutesDisplay, m.butPlusMin,  m.butMinusMin};
    }
    // gtest builds a fresh fixture for each TEST_F, so each test gets its own program, registry
    // and dialog record.
    TestProgram t;
};

TEST_F(ClientOptions, AStoppedMessengerServiceIsSetToStartAutomaticallyEachTimeTheModeIsChosen)
{
    // State 1 makes the fake service manager report Messenger as not running. That is the case
    // that shows the box and rewrites the registry value.
    t.services->states["Messenger"] = 1;
    t.setSetting("SERVICE", "MESSENGER");
    t.start();
    forms::mainform& m = t.main();
    // SERVICE=MESSENGER makes start-up choose Messenger mode, so the check runs once before any
    // click.
    ASSERT_EQ(serviceBoxes(), 1) << "the mode chosen at start-up checks the service too";
    // Keeps the last box with the service title. The assertion above guarantees there is exactly
    // one, so box is non-null below.
    const ShownBox* box = nullptr;
    for (const ShownBox& b : t.dialogs->shown)
        if (b.title == QLatin1String("Corvane - Service"))
            box = &b;
    EXPECT_EQ(box->icon, MsgIcon::Information);
    EXPECT_TRUE(box->text.startsWith("The (MESSENGER) service on this PC is not running.  Corvane requires"));
    EXPECT_TRUE(box->text.endsWith("please restart your PC for the settings to take effect."));
    // After the box, the Start value must read 2.
    EXPECT_EQ(messengerStart(), 2u);

    // Setting 3 again and passing through Winsock first makes Messenger a fresh selection. A
    // second box and a second rewrite to 2 then show the check repeats on every choice, not only
    // at start-up.
    setMessengerStart(3);
    selectOption(m.optWinsock);
    selectOption(m.optMessenger);
    EXPECT_EQ(serviceBoxes(), 2);
    EXPECT_EQ(messengerStart(), 2u);

    // A running service, and one whose state cannot be read, are left alone.
    for (std::optional<int> state : {std::optional<int>(4), std::optional<int>()}) {
        // Each pass starts from 3, so reading 3 afterwards proves the program wrote nothing.
        // Erasing the entry makes the service's state unreadable.
        setMessengerStart(3);
        if (state)
            t.services->states["Messenger"] = *state;
        else
            t.services->states.erase("Messenger");
        selectOption(m.optMessenger);
        // Still two boxes: neither a running service nor an unreadable one shows the service box.
        EXPECT_EQ(serviceBoxes(), 2);
        EXPECT_EQ(messengerStart(), 3u);
    }
}

TEST_F(ClientOptions, MessengerModeDisablesTheClientControlsAndFixesTheAlias)
{
    // The alias from the settings shows in txtAlias at start. Messenger mode must replace it with
    // the computer's name, LABHOST.
    t.setSetting("ALIAS", "Helpdesk");
    t.start();
    forms::mainform& m = t.main();
    Module1& m1 = t.program().module1();
    EXPECT_EQ(t.options().txtAlias->text(), "Helpdesk");
    // HTML format and operator-typed text are set up so that Messenger mode has something to undo:
    // the format returns to plain and the text is replaced by the template.
    selectOption(m.optHTML);
    m.messtext->setText("typed by the operator");

    selectOption(m.optMessenger);
    EXPECT_EQ(m1.ServiceName, "MESSENGER");
    // ClientMode is 0 for Messenger; the client-mode test expects 1.
    EXPECT_EQ(m1.ClientMode, 0);
    EXPECT_EQ(m.panelText(2), "Message Mode: Windows Messenger");
    EXPECT_EQ(m.panelText(1), "Status: Message Mode Altered to Windows Messenger Service");
    EXPECT_EQ(textColour(m.optMessenger), QColor(0, 0, 255));
    EXPECT_EQ(textColour(m.optWinsock), QColor(0, 0, 0));
    EXPECT_TRUE(m.optPlain->isChecked());
    EXPECT_EQ(m.messtext->text(), m1.TemplateText);
    // A non-empty template keeps the equality check above from passing on two empty strings.
    EXPECT_FALSE(m1.TemplateText.isEmpty());
    EXPECT_TRUE(m.messtext->isEnabled());
    EXPECT_EQ(m.tab1Frame1->title(), "Message");
    for (QWidget* control : clientControls(m))
        EXPECT_FALSE(control->isEnabled()) << control->objectName().toStdString();
    EXPECT_FALSE(t.options().txtAlias->isEnabled());
    EXPECT_FALSE(t.options().butDefault->isEnabled());
    EXPECT_EQ(t.options().txtAlias->text(), "LABHOST");
    EXPECT_FALSE(m.tab1opt3->isEnabled()) << "DOMAIN_ENABLE=0 withholds the Domain target in this handler";

    // Back to the client: the alias may be typed again and keeps the computer's name.
    selectOption(m.optWinsock);
    EXPECT_TRUE(t.options().txtAlias->isEnabled());
    EXPECT_TRUE(t.options().butDefault->isEnabled());
    // Returning to the client does not restore "Helpdesk": the alias stays LABHOST.
    EXPECT_EQ(t.options().txtAlias->text(), "LABHOST");
}

// The chosen option's blue and the others' black are for options that take a click: one that takes
// none is drawn as a plain disabled option of the same style, the chosen one as well.
TEST_F(ClientOptions, AnOptionThatTakesNoClickIsDrawnAsAnyDisabledOption)
{
    // With DOMAIN_ENABLE=1, the Domain target stays enabled in Messenger mode, so only client mode
    // disables it here.
    t.setSetting("DOMAIN_ENABLE", "1");
    t.start();
    forms::mainform& m = t.main();
    // The Messenger service leaves the format to the client, and the client takes no domain.
    const std::pair<QRadioButton*, QRadioButton*> cases[] = {
        {m.optMessenger, m.optPlain}, {m.optMessenger, m.optHTML}, {m.optWinsock, m.tab1opt3}};
    // For each case the mode is chosen first. The disabled option is then compared with a stock
    // QRadioButton that shares its text, parent, font, size and check state.
    for (const auto& [mode, option] : cases) {
        SCOPED_TRACE(option->objectName().toStdString());
        selectOption(mode);
        // ASSERT ends the whole test, not just this case: a still-enabled option would make the
        // image comparison meaningless.
        ASSERT_FALSE(option->isEnabled());
        const QImage drawn = option->grab().toImage();
        // Giving it the same parent lets the stand-alone button pick up the same inherited style
        // and palette as the form's option.
        QRadioButton plain(option->text(), option->parentWidget());
        plain.setEnabled(false);
        plain.setChecked(option->isChecked());
        plain.setFont(option->font());
        plain.resize(option->size());
        // Comparing the disabled colour roles first names which colour differs. The image check
        // below can only report that the pixels differ.
        for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::ButtonText})
            EXPECT_EQ(option->palette().color(QPalette::Disabled, role),
                      plain.palette().color(QPalette::Disabled, role));
        EXPECT_EQ(drawn, plain.grab().toImage());
    }
}

TEST_F(ClientOptions, TheDomainTargetFollowsTheModeAndItsSwitch)
{
    // Domain is switched on, so any disabling of tab1opt3 comes from the mode alone.
    t.setSetting("DOMAIN_ENABLE", "1");
    t.start();
    forms::mainform& m = t.main();
    selectOption(m.optMessenger);
    EXPECT_TRUE(m.tab1opt3->isEnabled());
    // Domain is selected before switching to the client, so the switch must both disable it and
    // move the selection to tab1opt2.
    selectOption(m.tab1opt3);
    selectOption(m.optWinsock);
    EXPECT_FALSE(m.tab1opt3->isEnabled());
    EXPECT_TRUE(m.tab1opt2->isChecked());

    // A second program with DOMAIN_ENABLE=0 must end the same way. It sets STARTUP=0 itself
    // because SetUp only configures t.
    TestProgram other;
    other.setSetting("STARTUP", "0");
    other.setSetting("DOMAIN_ENABLE", "0");
    other.start();
    selectOption(other.main().optWinsock);
    EXPECT_FALSE(other.main().tab1opt3->isEnabled());
    EXPECT_TRUE(other.main().tab1opt2->isChecked());
}

TEST_F(ClientOptions, ClientModeEnablesItsControlsButLeavesThePathToTheFormat)
{
    // Starting in Messenger mode makes the Winsock selection below a real change of mode.
    t.setSetting("SERVICE", "MESSENGER");
    t.start();
    forms::mainform& m = t.main();
    Module1& m1 = t.program().module1();
    selectOption(m.optWinsock);
    EXPECT_EQ(m1.ServiceName, "NUVOCLIENT");
    EXPECT_EQ(m1.ClientMode, 1);
    EXPECT_EQ(m.panelText(2), "Message Mode: Nuvo Client");
    EXPECT_EQ(m.panelText(1), "Status: Message Mode Altered to Nuvo Client");
    EXPECT_EQ(textColour(m.optWinsock), QColor(0, 0, 255));
    EXPECT_EQ(textColour(m.optMessenger), QColor(0, 0, 0));
    for (QWidget* control : clientControls(m)) {
        // The path and Browse stay off because the format is plain. The minute buttons stay off
        // because the time-out is not ticked.
        const bool expected =
            control != m.txtPathtoHTML && control != m.butBrowse && control != m.butPlusMin && control != m.butMinusMin;
        EXPECT_EQ(control->isEnabled(), expected) << control->objectName().toStdString();
    }

    // A ticked time-out has to survive a round trip through Messenger mode and re-enable the
    // minute buttons on return.
    setTicked(m.chkTimeOut, true);
    selectOption(m.optMessenger);
    selectOption(m.optWinsock);
    EXPECT_TRUE(m.butPlusMin->isEnabled());
    EXPECT_TRUE(m.butMinusMin->isEnabled());
}

TEST_F(ClientOptions, HtmlFormatShowsThePlaceholderAndThenTheBrowsedPage)
{
    t.start();
    forms::mainform& m = t.main();
    Module1& m1 = t.program().module1();
    selectOption(m.optHTML);
    EXPECT_EQ(m.messtext->text(), placeholder);
    EXPECT_FALSE(m.messtext->isEnabled());
    EXPECT_FALSE(m.tab1butclear->isEnabled());
    EXPECT_FALSE(m.mnuSaveMess->isEnabled());
    EXPECT_FALSE(m.mnuOpenMess->isEnabled());
    EXPECT_TRUE(m.txtPathtoHTML->isEnabled());
    EXPECT_TRUE(m.butBrowse->isEnabled());
    EXPECT_EQ(m.tab1Frame1->title(), "Message - <HTML File>");

    // No file is queued, so the fake dialog cancels. The text and the path must stay as they were.
    m.butBrowse->click(); // cancelled
    ASSERT_NE(t.dialogs->last(), nullptr);
    EXPECT_EQ(t.dialogs->last()->kind, "openFileName");
    EXPECT_EQ(t.dialogs->last()->title, "Select a HTML File to import...");
    EXPECT_EQ(t.dialogs->last()->text, "HTML Files (*.htm*)");
    EXPECT_EQ(m.messtext->text(), placeholder);
    EXPECT_EQ(m.txtPathtoHTML->text(), "");

    const QString page = t.path("Messages/notice.html");
    // Queues the answer for the next file dialog only. The following click then takes this page.
    t.dialogs->chooseFile(page);
    m.butBrowse->click();
    EXPECT_EQ(m1.HtmlPath, page);
    EXPECT_EQ(m.txtPathtoHTML->text(), page);
    EXPECT_EQ(m.messtext->text(), placeholder + "\r\n\r\n" + page);

    // A tab switch writes the placeholder and the path again.
    m.messtext->setText("changed");
    // Switching to tab index 4 rewrites the message box from the stored path, discarding
    // "changed".
    m.SSTab1->setCurrentIndex(4);
    EXPECT_EQ(m.messtext->text(), placeholder + "\r\n\r\n" + page);

    selectOption(m.optPlain);
    EXPECT_EQ(m.messtext->text(), m1.TemplateText);
    EXPECT_TRUE(m.messtext->isEnabled());
    EXPECT_TRUE(m.mnuSaveMess->isEnabled());
    EXPECT_TRUE(m.tab1butclear->isEnabled());
    EXPECT_FALSE(m.txtPathtoHTML->isEnabled());
    // Plain format disables the path box but keeps its text.
    EXPECT_EQ(m.txtPathtoHTML->text(), page);
}

TEST_F(ClientOptions, TimeOutMinutesAndTheirLabel)
{
    t.start();
    forms::mainform& m = t.main();
    Module1& m1 = t.program().module1();
    // The label stays hidden until the time-out is ticked.
    EXPECT_TRUE(m.lblMinutesDisplay->isHidden());
    setTicked(m.chkTimeOut, true);
    EXPECT_EQ(m1.UseTimeOut, "YES");
    EXPECT_FALSE(m.lblMinutesDisplay->isHidden());
    EXPECT_EQ(m.lblMinutesDisplay->text(), "Show Message for [5] minutes.");
    m.butPlusMin->click();
    EXPECT_EQ(m1.TimeOutMinutes, 6);
    EXPECT_EQ(m.lblMinutesDisplay->text(), "Show Message for [6] minutes.");
    // Ten clicks from 6 would go below zero without a limit. Ending at 1 shows the lower bound.
    for (int i = 0; i < 10; ++i)
        m.butMinusMin->click();
    EXPECT_EQ(m1.TimeOutMinutes, 1);
    EXPECT_EQ(m.lblMinutesDisplay->text(), "Show Message for [1] minutes.");

    // From 32766, two clicks stop at 32767, the top of a signed 16-bit range.
    m1.TimeOutMinutes = 32766;
    m.butPlusMin->click();
    m.butPlusMin->click();
    EXPECT_EQ(m1.TimeOutMinutes, 32767) << "the minutes stop at the top of their range";
    // A value below the range is lifted to the minimum of 1 by a single minus click.
    m1.TimeOutMinutes = -32768;
    m.butMinusMin->click();
    EXPECT_EQ(m1.TimeOutMinutes, 1);

    // Unticking resets the minutes to 5 as well as hiding the label and disabling both buttons.
    // The label therefore reads 5 again when ticked.
    setTicked(m.chkTimeOut, false);
    EXPECT_EQ(m1.UseTimeOut, "NO");
    EXPECT_EQ(m1.TimeOutMinutes, 5);
    EXPECT_TRUE(m.lblMinutesDisplay->isHidden());
    EXPECT_FALSE(m.butPlusMin->isEnabled());
    EXPECT_FALSE(m.butMinusMin->isEnabled());
    setTicked(m.chkTimeOut, true);
    EXPECT_EQ(m.lblMinutesDisplay->text(), "Show Message for [5] minutes.");

    // The date and time boxes are stored as the strings "YES" and "NO".
    setTicked(m.chkDate, false);
    setTicked(m.chkTime, false);
    EXPECT_EQ(m1.ShowDate, "NO");
    EXPECT_EQ(m1.ShowTime, "NO");
    setTicked(m.chkDate, true);
    EXPECT_EQ(m1.ShowDate, "YES");
}

TEST_F(ClientOptions, TheLabelNamesTheMinutesThatWillBeSent)
{
    // WIN_TIMEOUTMIN=12 replaces the default of 5, both in the module and in the label once
    // ticked.
    t.setSetting("WIN_TIMEOUTMIN", "12");
    t.start();
    forms::mainform& m = t.main();
    setTicked(m.chkTimeOut, true);
    EXPECT_EQ(t.program().module1().TimeOutMinutes, 12);
    EXPECT_EQ(m.lblMinutesDisplay->text(), "Show Message for [12] minutes.");
}

TEST_F(ClientOptions, TheDownloadPageOpensOnlyOnYes)
{
    t.start();
    forms::mainform& m = t.main();
    // Queues "No" for the next box, so the download question is declined.
    t.dialogs->answer(MsgAnswer::No);
    m.butClientDownload->click();
    ASSERT_NE(t.dialogs->last(), nullptr);
    EXPECT_EQ(t.dialogs->last()->title, "Corvane Server - Nuvo Client Download");
    EXPECT_EQ(t.dialogs->last()->buttons, MsgButtons::YesNo);
    EXPECT_TRUE(t.dialogs->last()->text.contains("Client messages.\r\n\r\nClicking Yes will begin"));
    // Declining opens nothing.
    EXPECT_TRUE(t.browser->opened.isEmpty());

    t.dialogs->answer(MsgAnswer::Yes);
    m.butClientDownload->click();
    EXPECT_EQ(t.browser->opened, QStringList{forms::mainform::ClientDownloadAddress});

    // No browser could be started: the operator is told, and given the address to open by hand.
    t.browser->opens = false;
    t.dialogs->answer(MsgAnswer::Yes);
    m.butClientDownload->click();
    EXPECT_EQ(t.dialogs->last()->text, "Corvane could not start a web browser or document viewer to open:\r\n\r\n" +
                                           forms::mainform::ClientDownloadAddress + "\r\n\r\nPlease open it by hand.");
    EXPECT_EQ(t.dialogs->last()->title, "Corvane - Information");
}
