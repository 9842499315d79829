// The delivery-status window and the node-diagnosis window, driven as the operator drives them.
#include "console/frmNodeDetail.h"
#include "console/frmNodeStatus.h"
#include "console/mainform.h"
#include "console/program.h"
#include "tests/support/testprogram.h"

#include <QDir>
#include <QFile>
#include <QScreen>
#include <gtest/gtest.h>

using namespace corvane;
using namespace corvane::test;

namespace {

// One row of a finished distribution as the fixture writes it into Module1: the node name, its
// Pass or Fail status and the result text behind that status.
struct Target {
    const char* name;
    const char* status;
    const char* result;
};

// Result texts that tests put in TargetResult or compare against it character for character, so
// each must match the program's own wording exactly, spelling included.
const char* kOk = "Winsock Communication Successfull";
const char* kNoConnect = "Winsock Failed to Connect to Client";
const char* kNoPing = "No reply to PING";
const char* kComms = "Service or Comms Error";
const char* kDomain = "The message to DOMAIN failed";
const char* kSent = "The message was successfully sent";

} // namespace

// Each test gets a fresh TestProgram, with Module1's target arrays filled by hand as if a
// distribution had just ended, and then drives the delivery-status window and the diagnosis window
// through their own handlers.
class NodeStatus : public ::testing::Test {
protected:
    void SetUp() override
    {
        t.setSetting(QStringLiteral("STARTUP"), QStringLiteral("0"));
        t.start();
        // The main window starts hidden so that tests can see the status window bring it back when
        // it closes, and see it stay hidden while the status window stays open.
        t.main().hide();
    }
    Module1& m1() { return t.program().module1(); }
    // Fills the arrays from index 0 and sets TargetCount to the list's length. Entries past that
    // count keep whatever an earlier call left there, so only TargetCount bounds what the windows
    // read. The mode goes into ServiceName; the default gives the title "[Nuvo Client]".
    void targets(std::initializer_list<Target> list, const char* mode = "NUVOCLIENT")
    {
        m1().ServiceName = QString::fromLatin1(mode);
        int i = 0;
        for (const Target& target : list) {
            m1().TargetNames[i] = QString::fromLatin1(target.name);
            m1().TargetStatus[i] = QString::fromLatin1(target.status);
            m1().TargetResult[i] = QString::fromLatin1(target.result);
            ++i;
        }
        // Narrowed to 16 bits to fit TargetCount's type; the lists here hold at most three rows.
        m1().TargetCount = static_cast<std::int16_t>(i);
        // A group name, a log type and a message, so that any sent-log record written by a test
        // has its fields filled.
        m1().LogType = QStringLiteral("GROUP");
        m1().LogTarget = QStringLiteral("Sales (Group)");
        m1().CurrentMessage = QStringLiteral("Fire drill at noon");
    }
    // The first call to frmNodeStatus() loads the window, and loading alone already counts the
    // rows, shows any advice box and deletes socket.txt. show() is needed only for checks of
    // visibility and geometry.
    forms::frmNodeStatus& status()
    {
        forms::frmNodeStatus& window = t.program().frmNodeStatus();
        window.show();
        return window;
    }
    // Reads the picture number the window keeps on each row under UserRole+1. The tests expect 1
    // for a passed row and 2 or 3 for failed ones.
    int picture(int row) { return status().ListView1->item(row)->data(Qt::UserRole + 1).toInt(); }
    // Selects the row and calls the double-click handler, as the operator would. The detail window
    // is a single instance that is filled again on each call, so a reference from an earlier call
    // still shows the newest node.
    forms::frmNodeDetail& diagnose(int row)
    {
        forms::frmNodeStatus& window = status();
        window.ListView1->setCurrentRow(row);
        window.ListView1_DblClick();
        return t.program().frmNodeDetail();
    }
    // Only the reason labels that are not hidden, in their on-screen order, so the size of the
    // list is the number of causes offered (at most four).
    QStringList causes(forms::frmNodeDetail& d)
    {
        QStringList shown;
        for (QLabel* line : {d.lblReas1, d.lblReas2, d.lblReas3, d.lblReas4})
            if (!line->isHidden())
                shown << line->text();
        return shown;
    }
    // Each record in the sent log begins with one [LOG_BEGIN] marker, so the count of markers is
    // the count of records written.
    int records() { return t.read(QStringLiteral("Logs/sent.Log")).count("[LOG_BEGIN]"); }
    TestProgram t;
};

TEST_F(NodeStatus, AllFailedShowsTheAdviceOfTheModeBeforeTheCounts)
{
    targets({{"PC1", "Fail", kNoConnect}, {"PC2", "Fail", kNoPing}});
    forms::frmNodeStatus& w = t.program().frmNodeStatus();
    // Loading without showing the window is already enough to raise the advice box, and exactly
    // once.
    ASSERT_EQ(t.dialogs->texts().size(), 1);
    EXPECT_EQ(t.dialogs->last()->text,
              "All targets failed to receive your message.  You may wish to check your that your clients have the Nuvo "
              "Client program installed and running.\r\n\r\nRead the Help Files on how to do this.  If the clients are "
              "not running Nuvo Client then you will not be able to send out messages to them via the Nuvo Client "
              "service.\r\n\r\nTry double clicking the Nodes in the Distribution Status window for further possible "
              "solutions.");
    EXPECT_EQ(t.dialogs->last()->title, "Corvane - Information");
    EXPECT_EQ(t.dialogs->last()->icon, MsgIcon::Information);
    EXPECT_EQ(w.windowTitle(), "Message Delivery Status - [Nuvo Client]");
    EXPECT_EQ(w.lblPass->text(), "Passed: 0");
    EXPECT_EQ(w.lblFail->text(), "Failed: 2");
    EXPECT_TRUE(w.butSave->isEnabled());
    // Both rows failed but carry different result texts, and each row gets its own picture: 2 for
    // the refused connection and 3 for no ping reply.
    EXPECT_EQ(picture(0), 2);
    EXPECT_EQ(picture(1), 3);
}

TEST_F(NodeStatus, MessengerAdviceNamesTheService)
{
    targets({{"PC1", "Fail", kComms}, {"CORP (Domain)", "Fail", kDomain}, {"PC3", "Fail", kNoPing}}, "MESSENGER");
    forms::frmNodeStatus& w = status();
    ASSERT_EQ(t.dialogs->texts().size(), 1);
    EXPECT_TRUE(t.dialogs->last()->text.startsWith(
        "All targets failed to receive your message.  You may wish to check your that your windows MESSENGER SERVICE "
        "is ENABLED on this PC (and on the clients)\r\n\r\nRead the Help Files"));
    EXPECT_EQ(w.windowTitle(), "Message Delivery Status - [Windows Messenger Service]");
    EXPECT_EQ(w.ListView1->item(1)->text(), "CORP (Domain)");
    EXPECT_EQ(picture(0), 2);
    EXPECT_EQ(picture(1), 3);
}

// The dialog list collects every box shown since start, so its being empty at the end proves that
// none of the four loads raised advice. One failure alone, a pass among failures and no rows at
// all each stay silent.
TEST_F(NodeStatus, AdviceOnlyForTwoOrMoreFailuresWithoutAPass)
{
    targets({{"PC1", "Fail", kNoPing}});
    EXPECT_EQ(status().lblFail->text(), "Failed: 1");
    EXPECT_TRUE(status().butSave->isEnabled());
    // Unloading makes the next status() build the window again and recount the new rows.
    t.program().unloadFrmNodeStatus();

    targets({{"PC1", "Pass", kOk}, {"PC2", "Fail", kNoPing}, {"PC3", "Fail", kNoConnect}});
    EXPECT_EQ(status().lblPass->text(), "Passed: 1");
    EXPECT_EQ(status().lblFail->text(), "Failed: 2");
    EXPECT_EQ(picture(0), 1);
    t.program().unloadFrmNodeStatus();

    targets({{"PC1", "Pass", kOk}, {"PC2", "Pass", kOk}});
    EXPECT_EQ(status().lblFail->text(), "Failed: 0");
    // With no failures there is nothing to add to the failed-nodes log, so Save stays disabled.
    EXPECT_FALSE(status().butSave->isEnabled());
    t.program().unloadFrmNodeStatus();

    // TargetCount becomes 0; the names left over in the arrays are not listed.
    targets({});
    EXPECT_EQ(status().ListView1->count(), 0);
    EXPECT_EQ(status().lblPass->text(), "Passed: 0");
    EXPECT_FALSE(status().butSave->isEnabled());
    EXPECT_TRUE(t.dialogs->texts().isEmpty());
    // The counts are recomputed on each load: the earlier run's 2 passes do not carry over.
    EXPECT_EQ(m1().PassedCount, 0);
}

// Loading the window deletes socket.txt even while the window stays hidden, and sets the pass and
// fail counts.
TEST_F(NodeStatus, LoadingDeletesTheClientMessageFileEvenUnshown)
{
    t.write(QStringLiteral("socket.txt"), "CLI_HEADLINE=x\r\n");
    targets({{"PC1", "Pass", kOk}, {"PC2", "Fail", kNoPing}});
    forms::frmNodeStatus& w = t.program().frmNodeStatus();
    EXPECT_FALSE(w.isVisible());
    EXPECT_FALSE(QFile::exists(t.path("socket.txt")));
    EXPECT_EQ(m1().PassedCount, 1);
    EXPECT_EQ(m1().FailedCount, 1);
    // The unattended run writes the record itself and unloads the window.
    w.WriteSentLogRecord();
    t.program().unloadFrmNodeStatus();
    EXPECT_FALSE(t.program().frmNodeStatusLoaded());
    EXPECT_EQ(records(), 1);
}

TEST_F(NodeStatus, DiagnosisFollowsModeStatusAndPingAnswer)
{
    // The lower-case name checks that the detail window shows it in upper case. The port set below
    // is the one named in causes [2] and [3].
    targets({{"pc1", "Fail", kNoConnect}, {"PC2", "Fail", kNoPing}, {"PC3", "Pass", kOk}});
    m1().ClientPort = 9125;
    forms::frmNodeDetail& d = diagnose(0);
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(d.lblNode->text(), "PC1");
    EXPECT_EQ(d.lblStatus->text(), "Fail");
    EXPECT_EQ(d.lblStatus->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    // A refused connection means the node was reached, so the ping counts as answered; with
    // kNoPing (row 1) it reads No.
    EXPECT_EQ(d.lblPing->text(), "Yes");
    EXPECT_EQ(d.lblPrevious->text(), "No, not failed before.");
    EXPECT_EQ(causes(d), QStringList({"[1] The Nuvo Client program is not running (On the client).",
                                      "[2] Nuvo Client must be listening on TCP PORT: 9125",
                                      "[3] TCP PORT: 9125 must be open and not blocked by a firewall (On this PC or "
                                      "the Client).",
                                      "[4] The computer is logged off (No user is accessing a desktop)."}));

    diagnose(1);
    EXPECT_EQ(d.lblPing->text(), "No");
    EXPECT_TRUE(d.lblReason->text().startsWith("Corvane could not see the Node on your network"));
    EXPECT_EQ(causes(d).size(), 3);
    EXPECT_EQ(causes(d).first(), "[1] The client computer is switched off (Or in a shutdown state).");

    diagnose(2);
    EXPECT_EQ(d.lblReason->text(), "No action to take.  Message was received by client");
    EXPECT_TRUE(causes(d).isEmpty());
    // The status colour follows Pass or Fail: blue here, red for the failed row above.
    EXPECT_EQ(d.lblStatus->palette().color(QPalette::WindowText), QColor(0, 0, 255));
}

TEST_F(NodeStatus, ANodeNoPingCouldBeSentToIsDiagnosedAsUntried)
{
    // A pinger that cannot send at all, so the real SendDistribution records the ping as untried
    // rather than unanswered.
    auto pinger = std::make_unique<FakePinger>();
    pinger->available = false;
    m1().platform().pinger = std::move(pinger);
    m1().ClientMode = 0;
    m1().ServiceName = QStringLiteral("MESSENGER");
    // The fake messenger's code makes the Messenger send fail; the assertion below checks that it
    // ends as kComms.
    t.messenger->code = 2136;
    t.main().tab1sendcpu->setText(QStringLiteral("127.0.0.1"));
    t.main().messtext->setText(QStringLiteral("hi"));
    m1().SendDistribution(QStringLiteral("2"));
    ASSERT_EQ(m1().TargetResult[0], kComms);
    forms::frmNodeDetail& d = diagnose(0);
    EXPECT_EQ(d.lblPing->text(), "Not tried");
    EXPECT_TRUE(d.lblReason->text().startsWith("Corvane could not send a PING to this Node from this computer"));
    EXPECT_EQ(causes(d).size(), 4);
}

TEST_F(NodeStatus, MessengerDiagnosisOfAComputerAndADomain)
{
    // A domain target is not pinged, so its diagnosis reads "Not Applicable" and offers its own
    // three causes.
    targets({{"PC1", "Fail", kComms}, {"CORP (Domain)", "Fail", kDomain}, {"PC3", "Pass", kSent}}, "MESSENGER");
    forms::frmNodeDetail& d = diagnose(0);
    EXPECT_EQ(d.lblPing->text(), "Yes");
    EXPECT_EQ(causes(d),
              QStringList({"[1] The Messenger Service is not running.", "[2] NetBIOS over TCP/IP may not be enabled.",
                           "[3] Your Alias may not be equal to your computername.",
                           "[4] You may have a firewall disabling messages."}));
    diagnose(1);
    EXPECT_EQ(d.lblPing->text(), "Not Applicable");
    EXPECT_EQ(
        d.lblReason->text(),
        "Corvane could not distribute this message to the DOMAIN.  Corvane could not give specific information on "
        "the error.  However it may be...");
    EXPECT_EQ(causes(d),
              QStringList({"[1] The Messenger Service is not running.", "[2] NetBIOS over TCP/IP may not be enabled.",
                           "[3] Your DOMAIN name was not found on this network."}));
    diagnose(2);
    EXPECT_EQ(d.lblPing->text(), "Yes");
}

TEST_F(NodeStatus, EarlierFailuresEndAtTheColonLineAndMatchWithCase)
{
    // Reading stops at the ":" line, so PC7:9 is never read, and the match is case-sensitive, so
    // pc7:3 is skipped. Of PC7:2 and PC7:5, the window shows 5.
    t.write(QStringLiteral("Logs/FailNodes.Log"), "PC7:2\r\n\r\nPC7:5\r\npc7:3\r\n:\r\nPC7:9\r\n");
    targets({{"PC7", "Fail", kNoPing}, {"PC8", "Fail", kNoPing}});
    EXPECT_EQ(diagnose(0).lblPrevious->text(), "Yes [5] Occasions.");
    EXPECT_EQ(diagnose(1).lblPrevious->text(), "No, not failed before.");
}

TEST_F(NodeStatus, AnUnreadableFailedNodesLogIsNamedNotTakenForNoFailures)
{
    // A directory where the log should be makes the read fail with "Is a directory", which file
    // permissions could not do for root.
    ASSERT_TRUE(QDir().mkpath(t.path("Logs/FailNodes.Log"))); // unreadable even by root
    targets({{"PC7", "Fail", kNoPing}});
    EXPECT_EQ(diagnose(0).lblPrevious->text(), "Unknown");
    // Checked before the next line dereferences the last dialog.
    ASSERT_NE(t.dialogs->last(), nullptr);
    EXPECT_EQ(t.dialogs->last()->text, "The failed-nodes log " + t.path("Logs/FailNodes.Log") +
                                           " could not be read (Is a directory).  Whether this node has "
                                           "failed before is not known.");
}

// A double-click with no row selected must not load the detail window at all.
TEST_F(NodeStatus, NothingSelectedDiagnosesNothing)
{
    targets({{"PC1", "Fail", kNoPing}});
    status().ListView1->clearSelection();
    status().ListView1_DblClick();
    EXPECT_FALSE(t.program().frmNodeDetailLoaded());
}

// The explanatory box comes first, then the browser is asked to open the guide from the HelpFiles
// folder.
TEST_F(NodeStatus, UserGuideOpensAfterItsBoxAndCloseUnloads)
{
    targets({{"PC1", "Fail", kNoPing}});
    forms::frmNodeDetail& d = diagnose(0);
    runClick(d.butUserGuide);
    EXPECT_EQ(t.dialogs->last()->text, "Corvane will load up the User Guide.  Look at the Troubleshooting section of "
                                       "the document to find solutions to your problems.");
    EXPECT_EQ(t.browser->opened, QStringList({t.path("HelpFiles/UserGuide.pdf")}));
    runClick(d.butClose);
    EXPECT_FALSE(t.program().frmNodeDetailLoaded());
    EXPECT_TRUE(t.program().frmNodeStatusLoaded()) << "the status window stays";
}

// Beside the status window, both whole on the screen, and never over the status window's buttons
// (here the screen is too narrow for the pair side by side); and gone with the status window, never
// left in front of nothing.
TEST_F(NodeStatus, TheDiagnosisOpensBesideTheStatusWindowAndClosesWithIt)
{
    targets({{"PC1", "Fail", kNoPing}});
    forms::frmNodeStatus& window = status();
    const QRect screen = window.screen()->availableGeometry();
    forms::frmNodeDetail& d = diagnose(0);
    // Makes sure the screen really is too narrow for the two windows side by side, so the
    // placement being checked is the one that must avoid the buttons.
    ASSERT_GT(window.frameGeometry().width() + d.frameGeometry().width(), screen.width());
    for (const QWidget* w : {static_cast<QWidget*>(&window), static_cast<QWidget*>(&d)})
        EXPECT_TRUE(screen.contains(w->frameGeometry())) << w->objectName().toStdString();
    for (const QPushButton* button : {window.butSave, window.butClose})
        EXPECT_FALSE(d.frameGeometry().intersects(QRect(button->mapToGlobal(QPoint()), button->size())))
            << button->text().toStdString();

    // Closing the status window must also unload the diagnosis window and bring back the main
    // window.
    runClick(window.butClose);
    EXPECT_FALSE(t.program().frmNodeDetailLoaded());
    EXPECT_TRUE(t.main().isVisible());
}

TEST_F(NodeStatus, CloseStatusWritesOneRecordAndReturnsToTheMainWindow)
{
    targets({{"PC1", "Pass", kOk}, {"PC2", "Fail", kNoPing}});
    runClick(status().butClose);
    EXPECT_EQ(records(), 1);
    EXPECT_FALSE(t.program().frmNodeStatusLoaded());
    EXPECT_FALSE(t.program().frmProgressLoaded());
    EXPECT_TRUE(t.main().isVisible());
    // Close alone adds no failed nodes to FailNodes.Log; only Save does.
    EXPECT_TRUE(t.read(QStringLiteral("Logs/FailNodes.Log")).isEmpty());
}

TEST_F(NodeStatus, SaveAnsweredNoWritesNothingAndStaysThenCloseWritesOnce)
{
    targets({{"PC1", "Fail", kNoPing}});
    // The queued answer No makes the confirmation below decline, so nothing is written and the
    // window stays.
    t.dialogs->answer(MsgAnswer::No);
    runClick(status().butSave);
    EXPECT_EQ(t.dialogs->last()->text, "Are you sure you want to add the Failed Nodes to the log?");
    EXPECT_EQ(t.dialogs->last()->title, "Corvane: Question");
    EXPECT_EQ(t.dialogs->last()->buttons, MsgButtons::YesNo);
    EXPECT_EQ(t.dialogs->last()->icon, MsgIcon::None);
    ASSERT_TRUE(t.program().frmNodeStatusLoaded());
    EXPECT_TRUE(t.program().frmNodeStatus().isVisible());
    // While the status window stays open, the main window stays hidden.
    EXPECT_FALSE(t.main().isVisible());
    EXPECT_FALSE(QFile::exists(t.path("Logs/sent.Log")));
    EXPECT_FALSE(QFile::exists(t.path("Logs/FailNodes.Log")));

    runClick(status().butClose);
    EXPECT_EQ(records(), 1);
    EXPECT_TRUE(t.main().isVisible());
}

TEST_F(NodeStatus, SaveAnsweredYesMergesWritesTheRecordAndReturns)
{
    // Save adds one to the count of a node already listed, 2 becoming 3. The passed PC2 is not
    // added, and the window closes after writing one record.
    t.write(QStringLiteral("Logs/FailNodes.Log"), "PC1:2\r\n");
    targets({{"PC1", "Fail", kNoPing}, {"PC2", "Pass", kOk}});
    t.dialogs->answer(MsgAnswer::Yes);
    runClick(status().butSave);
    EXPECT_EQ(t.read(QStringLiteral("Logs/FailNodes.Log")), QByteArray("PC1:3\r\n"));
    EXPECT_EQ(records(), 1);
    EXPECT_FALSE(t.program().frmNodeStatusLoaded());
    EXPECT_TRUE(t.main().isVisible());
}

TEST_F(NodeStatus, ACorruptFailedNodesLogKeepsTheWindowOpenAndWritesNothing)
{
    // A line without a colon makes the log invalid. The file is left as it was, no record is
    // written, the window stays open and the row keeps its Fail status. A later Close still writes
    // the record.
    t.write(QStringLiteral("Logs/FailNodes.Log"), "PC1:2\r\nGARBAGE\r\n");
    targets({{"PC1", "Fail", kNoPing}});
    t.dialogs->answer(MsgAnswer::Yes);
    runClick(status().butSave);
    EXPECT_EQ(t.dialogs->last()->text, "The FailNodes.log file is Invalid or Corrupt.  Please re-install Corvane");
    EXPECT_EQ(t.dialogs->last()->icon, MsgIcon::Critical);
    EXPECT_EQ(t.dialogs->last()->title, "Corvane - Information");
    EXPECT_EQ(t.read(QStringLiteral("Logs/FailNodes.Log")), QByteArray("PC1:2\r\nGARBAGE\r\n"));
    EXPECT_FALSE(QFile::exists(t.path("Logs/sent.Log")));
    EXPECT_TRUE(t.program().frmNodeStatusLoaded());
    EXPECT_EQ(m1().TargetStatus[0], "Fail");
    runClick(status().butClose);
    EXPECT_EQ(records(), 1);
}

TEST_F(NodeStatus, WithoutMessageLoggingNeitherButtonWritesARecord)
{
    // With message logging off, Save still updates the failed-nodes log (PC1 from absent to 1),
    // but no sent-log record is written.
    m1().LogMessages = 0;
    targets({{"PC1", "Fail", kNoPing}});
    t.dialogs->answer(MsgAnswer::Yes);
    runClick(status().butSave);
    EXPECT_EQ(t.read(QStringLiteral("Logs/FailNodes.Log")), QByteArray("PC1:1\r\n"));
    // Save answered Yes unloaded the window, so the rows are filled again before the next status()
    // loads it for the Close path.
    targets({{"PC1", "Fail", kNoPing}});
    runClick(status().butClose);
    EXPECT_FALSE(QFile::exists(t.path("Logs/sent.Log")));
}
