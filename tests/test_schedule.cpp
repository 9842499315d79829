// The scheduler window: opening it for a target, its checks, the schedule file and the task it
// registers (with a recording task scheduler).
#include "assistants/frmOptions.h"
#include "assistants/frmSchedule.h"
#include "console/mainform.h"
#include "console/program.h"
#include "tests/support/testprogram.h"

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QTableView>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace corvane;
using namespace corvane::test;

namespace {

// Fixed time for the recording clock: the scheduler opens on this date, and a start at 10:29 on
// this day counts as already passed.
const QDateTime kNow(QDate(2026, 12, 8), QTime(10, 30));

class Schedule : public ::testing::Test {
protected:
    void SetUp() override
    {
        t.setSetting(QStringLiteral("STARTUP"), QStringLiteral("0"));
        // Set before start, so the clock already reads kNow when the program starts.
        t.clock->time = kNow;
        // Three lines give the "SALES.MIT [3] Nodes" target label checked in the first test.
        t.write(QStringLiteral("Groups/SALES.mit"), "PC01\r\nPC02\r\nPC03\r\n");
        t.start();
        // Boxes from startup are dropped, so each test counts only its own.
        t.dialogs->shown.clear();
    }
    Module1& m1() { return t.program().module1(); }
    forms::mainform& main() { return t.main(); }
    forms::frmSchedule& scheduler() { return t.program().frmSchedule(); }

    // The message and client options of a plain-text Nuvo group send.
    void plainGroupMessage(const QString& text = QStringLiteral("Hello all\r\nServer restart at 5"))
    {
        main().messtext->setText(text);
        main().txtMainHeadline->setText(QStringLiteral("Maintenance"));
        main().txtWintitle->setText(QStringLiteral("IT Notice"));
        main().chkDate->setChecked(true);
        main().chkTime->setChecked(false);
        t.options().txtAlias->setText(QStringLiteral("HELPDESK"));
        main().optWinsock->setChecked(true);
        main().optPlain->setChecked(true);
        main().chkTimeOut->setChecked(true);
        m1().TimeOutMinutes = 5;
        main().tab1opt1->setChecked(true);
        m1().SelectedGroupFile = QStringLiteral("SALES.mit");
    }
    // Fills the scheduler and presses "Schedule Task", answering Yes to the question.
    void scheduleTask(const QString& name, const QString& hour = QStringLiteral("23"),
                      const QString& minute = QStringLiteral("59"))
    {
        scheduler().txtName->setText(name);
        scheduler().txtTimeH->setText(hour);
        scheduler().txtTimeM->setText(minute);
        // The Yes is queued before the click because the confirmation box takes the next queued
        // answer.
        t.dialogs->answer(MsgAnswer::Yes);
        scheduler().cmdNew_Click();
    }
    // Only the file names in Schedule; an empty list shows that nothing was written.
    QStringList scheduleFolder() const { return QDir(t.path(QStringLiteral("Schedule"))).entryList(QDir::Files); }

    TestProgram t;
};

TEST_F(Schedule, OpeningFillsTheSchedulerAndHidesTheMainWindow)
{
    plainGroupMessage();
    ASSERT_TRUE(main().isVisible());
    // The button is enabled by hand, so that the click reaches its handler.
    main().butSchedule->setEnabled(true);
    main().butSchedule->click();
    EXPECT_TRUE(t.dialogs->shown.empty());
    EXPECT_EQ(scheduler().windowTitle(), "Schedule Settings");
    EXPECT_TRUE(scheduler().isVisible());
    EXPECT_FALSE(main().isVisible());
    // The group file name is shown upper-cased, followed by the count of its lines.
    EXPECT_EQ(scheduler().lblType->text(), "Group");
    EXPECT_EQ(scheduler().lblTarget->text(), "SALES.MIT [3] Nodes");
    EXPECT_EQ(scheduler().txtMessage->text(), "Hello all\r\nServer restart at 5");
    // The calendar opens on the clock's day.
    EXPECT_EQ(scheduler().MonthView1->selectedDate(), kNow.date());
    // Opening also copies the message into CurrentMessage.
    EXPECT_EQ(m1().CurrentMessage, "Hello all\r\nServer restart at 5");
    EXPECT_EQ(scheduler().lblDate->text(), "Date: " + m1().DateText());

    // Cancel hides the scheduler and shows the main window again.
    scheduler().butCancel->click();
    EXPECT_FALSE(scheduler().isVisible());
    EXPECT_TRUE(main().isVisible());

    // The menu item opens it as well, with the task name emptied again.
    scheduler().txtName->setText(QStringLiteral("left over"));
    main().mnuSchedule->setEnabled(true);
    main().mnuSchedule->trigger();
    EXPECT_TRUE(scheduler().isVisible());
    EXPECT_TRUE(scheduler().txtName->text().isEmpty());
}

// The arrows and Page Up or Down choose a date as a click does; the calendar's return to today at
// the next opening is no choice of the operator's.
TEST_F(Schedule, ADateChosenWithTheKeysCountsAsAClick)
{
    plainGroupMessage();
    main().butSchedule_Click();
    // The calendar's day grid is a QTableView child, and the key presses go straight to it.
    QWidget* days = scheduler().MonthView1->findChild<QTableView*>();
    ASSERT_NE(days, nullptr);
    // From 8 Dec 2026, Right moves to 9 Dec and Page Down a month on to 9 Jan 2027, which is
    // written day/month/year without padding as 9/1/2027.
    for (const int key : {Qt::Key_Right, Qt::Key_PageDown}) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(days, &press);
    }
    EXPECT_EQ(m1().ScheduleDate.toStdString(), "9/1/2027");
    EXPECT_EQ(scheduler().lblDate->text(), "Date: 9/1/2027");

    scheduler().butCancel->click();
    // Reopening puts the calendar back on 8 Dec 2026, but the date chosen before and its label
    // stay.
    main().butSchedule_Click();
    EXPECT_EQ(scheduler().MonthView1->selectedDate(), kNow.date());
    EXPECT_EQ(m1().ScheduleDate.toStdString(), "9/1/2027");
    EXPECT_EQ(scheduler().lblDate->text(), "Date: 9/1/2027");
}

TEST_F(Schedule, PlainNuvoGroupTaskWritesTheFileAndRegistersTheTask)
{
    plainGroupMessage();
    main().butSchedule_Click();
    // setSelectedDate does not count as a click, so the handler is called as a click would call
    // it.
    scheduler().MonthView1->setSelectedDate(QDate(2027, 1, 8));
    scheduler().MonthView1_DateClick();
    // Day first: 8 January 2027 is written as 8/1/2027.
    EXPECT_EQ(m1().ScheduleDate.toStdString(), "8/1/2027");
    EXPECT_EQ(scheduler().lblDate->text(), "Date: 8/1/2027");
    // Hour "7.9" is taken as 7 and minute "05" as 5, giving the 07:05 start checked below.
    scheduleTask(QStringLiteral("weekly"), QStringLiteral("7.9"), QStringLiteral("05"));

    // Eight header lines, then the message split at its line breaks, with each line ending in
    // CRLF.
    EXPECT_EQ(t.read(QStringLiteral("Schedule/weekly.txt")), QByteArray("SCH_HEADLINE=Maintenance\r\n"
                                                                        "SCH_TITLE=IT Notice\r\n"
                                                                        "SCH_DATE=ENABLED\r\n"
                                                                        "SCH_TIME=DISABLED\r\n"
                                                                        "SCH_FROM=HELPDESK\r\n"
                                                                        "SCH_SERVICE=NUVOCLIENT\r\n"
                                                                        "SCH_FILENAME=DISABLED\r\n"
                                                                        "SCH_TIMEOUT=5\r\n"
                                                                        "Hello all\r\n"
                                                                        "Server restart at 5\r\n"));
    ASSERT_EQ(t.tasks->saved.size(), 1u);
    const ScheduledTask& task = t.tasks->saved[0];
    EXPECT_EQ(task.name, "Corvane - weekly");
    // The /g switch carries the group file and the schedule file name, separated by a colon.
    EXPECT_EQ(task.parameters, "/g=\"SALES.mit:weekly.txt\"");
    // TaskParameters keeps the same string that was handed to the scheduler.
    EXPECT_EQ(m1().TaskParameters, task.parameters);
    // The task starts the program from the program's own folder.
    EXPECT_EQ(task.program, t.folder() + "/Corvane");
    EXPECT_EQ(task.workingFolder, t.folder());
    EXPECT_EQ(task.comment, "Corvane for Windows");
    EXPECT_EQ(task.flags, 0x2003u);
    EXPECT_EQ(task.startDate, QDate(2027, 1, 8));
    EXPECT_EQ(task.startTime, QTime(7, 5));
    EXPECT_EQ(task.account, "operator");

    // The first box asks Yes/No; the last reports success, after which the scheduler closes and
    // the main window returns.
    ASSERT_GE(t.dialogs->shown.size(), 2u);
    EXPECT_EQ(t.dialogs->shown[0].text, "Are you sure you want to Schedule this Task?");
    EXPECT_EQ(t.dialogs->shown[0].title, "Corvane: Create Task");
    EXPECT_EQ(t.dialogs->shown[0].buttons, MsgButtons::YesNo);
    EXPECT_EQ(t.dialogs->last()->text, "Task Created Successfully");
    EXPECT_EQ(t.dialogs->last()->title, "Corvane - Information");
    EXPECT_EQ(t.dialogs->last()->icon, MsgIcon::Information);
    EXPECT_FALSE(scheduler().isVisible());
    EXPECT_TRUE(main().isVisible());

    // A second opening in the same run keeps the date clicked before.
    main().butSchedule_Click();
    scheduleTask(QStringLiteral("again"));
    ASSERT_EQ(t.tasks->saved.size(), 2u);
    // The second task starts on 8 Jan 2027 as well.
    EXPECT_EQ(t.tasks->saved[1].startDate, QDate(2027, 1, 8));
    EXPECT_EQ(scheduler().lblDate->text(), "Date: 8/1/2027");
}

TEST_F(Schedule, HtmlAndMessengerFilesAndTheirCommandLines)
{
    // The page exists, so the HTML file check passes.
    const QString page = t.path(QStringLiteral("Messages/notice.html"));
    t.write(QStringLiteral("Messages/notice.html"), "<html></html>");
    plainGroupMessage(QStringLiteral("<A HTML file will be used as the message to send>"));
    main().optHTML->setChecked(true);
    main().txtPathtoHTML->setText(page);
    main().chkDate->setChecked(false);
    main().chkTimeOut->setChecked(false);
    // A single computer: the label shows it upper-cased as PC-07, while the command line keeps it
    // as typed.
    main().tab1opt2->setChecked(true);
    main().tab1sendcpu->setText(QStringLiteral("pc-07"));
    main().butSchedule_Click();
    EXPECT_EQ(scheduler().lblType->text(), "Single");
    EXPECT_EQ(scheduler().lblTarget->text(), "PC-07");
    // A name with a space gives the file "html page.txt".
    scheduleTask(QStringLiteral("html page"));
    // With the Nuvo client an HTML page has no message lines.
    EXPECT_EQ(t.read(QStringLiteral("Schedule/html page.txt")),
              "SCH_HEADLINE=Maintenance\r\nSCH_TITLE=IT Notice\r\nSCH_DATE=DISABLED\r\nSCH_TIME=DISABLED\r\n"
              "SCH_FROM=HELPDESK\r\nSCH_SERVICE=NUVOCLIENT\r\nSCH_FILENAME=" +
                  page.toLatin1() + "\r\nSCH_TIMEOUT=DISABLED\r\n");
    ASSERT_EQ(t.tasks->saved.size(), 1u);
    // The /s switch marks a single computer.
    EXPECT_EQ(t.tasks->saved[0].parameters, "/s=\"pc-07:html page.txt\"");
    // No date clicked in this run: the task starts today.
    EXPECT_EQ(t.tasks->saved[0].startDate, kNow.date());

    // The Messenger service always gets the message, and a domain gets its own switch.
    main().optMessenger->setChecked(true);
    main().optPlain->setChecked(true);
    main().messtext->setText(QStringLiteral("Printers down"));
    main().tab1opt3->setChecked(true);
    main().tab1sendcpu->setText(QStringLiteral("Office"));
    main().butSchedule_Click();
    EXPECT_EQ(scheduler().lblType->text(), "Domain");
    scheduleTask(QStringLiteral("dom"));
    EXPECT_EQ(t.read(QStringLiteral("Schedule/dom.txt")),
              "SCH_HEADLINE=Maintenance\r\nSCH_TITLE=IT Notice\r\nSCH_DATE=DISABLED\r\nSCH_TIME=DISABLED\r\n"
              "SCH_FROM=HELPDESK\r\nSCH_SERVICE=MESSENGER\r\nSCH_FILENAME=DISABLED\r\nSCH_TIMEOUT=DISABLED\r\n"
              "Printers down\r\n");
    ASSERT_EQ(t.tasks->saved.size(), 2u);
    // The /d switch marks a domain, followed by the name as typed.
    EXPECT_EQ(t.tasks->saved[1].parameters, "/d=\"Office:dom.txt\"");
}

TEST_F(Schedule, OpeningRefusesWhatTheSendWouldRefuse)
{
    // Opens the scheduler and expects a refusal with exactly one box; returns that box for title
    // and icon checks, or an empty one when none was shown, so the indexing is skipped.
    const auto refusedWith = [&](const QString& text) -> ShownBox {
        t.dialogs->shown.clear();
        main().butSchedule_Click();
        EXPECT_FALSE(scheduler().isVisible()) << text.toStdString();
        EXPECT_TRUE(main().isVisible()) << text.toStdString();
        EXPECT_EQ(t.dialogs->shown.size(), 1u) << text.toStdString();
        if (t.dialogs->shown.empty())
            return {};
        EXPECT_EQ(t.dialogs->shown[0].text, text);
        return t.dialogs->shown[0];
    };
    // An empty message is the first refusal.
    plainGroupMessage(QString());
    ShownBox box = refusedWith(QStringLiteral("A Message is required!"));
    EXPECT_EQ(box.title, "Corvane - Information");
    EXPECT_EQ(box.icon, MsgIcon::None);

    main().messtext->setText(QStringLiteral("hi"));
    m1().SelectedGroupFile.clear();
    refusedWith(QStringLiteral("You need to select a Group to send the message to."));
    // A group file with one name and then a blank line is refused just as an empty file is.
    t.write(QStringLiteral("Groups/HOLE.mit"), "PC01\r\n\r\n");
    m1().SelectedGroupFile = QStringLiteral("HOLE.mit");
    refusedWith(QStringLiteral("There are No Computers in this group!"));
    t.write(QStringLiteral("Groups/EMPTY.mit"), "");
    m1().SelectedGroupFile = QStringLiteral("EMPTY.mit");
    refusedWith(QStringLiteral("There are No Computers in this group!"));

    // Single and domain targets each need a name; the domain is checked with the computer field
    // still empty.
    main().tab1opt2->setChecked(true);
    main().tab1sendcpu->clear();
    refusedWith(QStringLiteral("You need to enter a Computer to send the message to."));
    main().tab1opt3->setChecked(true);
    refusedWith(QStringLiteral("You need to enter a Domain to send the message to."));

    // A domain message: 126 characters (line breaks count) pass, 127 do not.
    main().tab1sendcpu->setText(QStringLiteral("OFFICE"));
    // 62 + 2 + 62 = 126 characters, exactly at the limit, so the scheduler opens.
    main().messtext->setText(QString(62, QLatin1Char('a')) + "\r\n" + QString(62, QLatin1Char('b')));
    t.dialogs->shown.clear();
    main().butSchedule_Click();
    EXPECT_TRUE(t.dialogs->shown.empty());
    EXPECT_TRUE(scheduler().isVisible());
    scheduler().butCancel_Click();
    // 63 + 2 + 62 = 127 characters, one over the limit.
    main().messtext->setText(QString(63, QLatin1Char('a')) + "\r\n" + QString(62, QLatin1Char('b')));
    box = refusedWith(QStringLiteral(
        "Your Message to the Domain/Workgroup cannot be longer then 126 characters when creating a scheduled "
        "distribution.  Please shorten your message or send the message in sections to the Domain/Workgroup."));
    // The error title comes with the Information icon.
    EXPECT_EQ(box.title, "Corvane - Error");
    EXPECT_EQ(box.icon, MsgIcon::Information);
}

TEST_F(Schedule, TaskChecksStopBeforeAnythingIsWritten)
{
    plainGroupMessage();
    main().butSchedule_Click();
    // Clears queued answers, so no Yes can reach a confirmation; each call expects one box, the
    // scheduler still open, no file written and the task scheduler never asked.
    const auto stoppedWith = [&](const QString& name, const QString& hour, const QString& minute, const QString& text,
                                 const QString& title, MsgIcon icon) {
        t.dialogs->shown.clear();
        t.dialogs->answers.clear();
        scheduler().txtName->setText(name);
        scheduler().txtTimeH->setText(hour);
        scheduler().txtTimeM->setText(minute);
        scheduler().cmdNew_Click();
        ASSERT_EQ(t.dialogs->shown.size(), 1u) << text.toStdString();
        EXPECT_EQ(t.dialogs->shown[0].text, text);
        EXPECT_EQ(t.dialogs->shown[0].title, title);
        EXPECT_EQ(t.dialogs->shown[0].icon, icon);
        EXPECT_TRUE(scheduler().isVisible());
        EXPECT_TRUE(scheduleFolder().isEmpty());
        EXPECT_TRUE(t.tasks->asked.isEmpty());
    };
    const QString required = QStringLiteral("Corvane - Input Required");
    const QString input = QStringLiteral("Corvane - Error Input");
    const QString format = QStringLiteral("  Format is 24hour clock, 00:00 to 23:59");
    // Empty fields are checked in the order name, hour, minute.
    stoppedWith("", "10", "00", "You must enter a name for the task!", required, MsgIcon::Exclamation);
    stoppedWith("n", "", "00", "You must enter a start hour for the task!", required, MsgIcon::Exclamation);
    stoppedWith("n", "10", "", "You must enter the start time in minutes for the task!", required,
                MsgIcon::Exclamation);
    // Hours run 0 to 23 and minutes 0 to 59; -0.5 is refused as too low even though its whole part
    // would be 0, while 7.9 in an earlier test passes as 7.
    stoppedWith("n", "24", "00", "Your value entered is too High for Hours." + format, input, MsgIcon::Exclamation);
    stoppedWith("n", "-1", "00", "Your value entered is too Low for Hours." + format, input, MsgIcon::Exclamation);
    stoppedWith("n", "12", "60", "Your value entered is too High for Minutes." + format, input, MsgIcon::Exclamation);
    stoppedWith("n", "12", "-1", "Your value entered is too Low for Minutes." + format, input, MsgIcon::Exclamation);
    stoppedWith("n", "-0.5", "00", "Your value entered is too Low for Hours." + format, input, MsgIcon::Exclamation);
    // Text that is no number gets the general problem box, titled Corvane.
    stoppedWith("n", "ten", "00", "Problem with input. Please check all your inputted details.", "Corvane",
                MsgIcon::Exclamation);
    // A start that has already passed today (the clock says 10:30).
    stoppedWith("n", "10", "29",
                "The date and time entered for the task have already passed.  Please enter a later "
                "date or time.",
                input, MsgIcon::Exclamation);

    // "No" to the question writes nothing either.
    t.dialogs->shown.clear();
    // With No to the question, that question is the only box, and nothing is written.
    t.dialogs->answer(MsgAnswer::No);
    scheduler().txtName->setText("n");
    scheduler().txtTimeH->setText("23");
    scheduler().txtTimeM->setText("59");
    scheduler().cmdNew_Click();
    EXPECT_EQ(t.dialogs->shown.size(), 1u);
    EXPECT_TRUE(scheduleFolder().isEmpty());
    EXPECT_TRUE(t.tasks->asked.isEmpty());

    // A missing HTML page comes first.
    main().optHTML->setChecked(true);
    // The missing page is reported before the question, with the Critical icon and the file access
    // title.
    main().txtPathtoHTML->setText(t.path("Messages/gone.html"));
    stoppedWith("n", "23", "59",
                "Cannot Locate the HTML file selected: " + t.path("Messages/gone.html") +
                    ".  Please check the path is correct.",
                "Corvane - File Access Error", MsgIcon::Critical);
}

TEST_F(Schedule, TaskNamesThatCannotNameAFileAreRefused)
{
    plainGroupMessage();
    main().butSchedule_Click();
    // Path separators, dot names, a leading dash, a colon and a quote each bring the general
    // problem box.
    for (const char* name : {"/", "\\", ".", "..", "-rf", "../escape", "a/b", "a\\b", "a:b", "say \"hi\""}) {
        t.dialogs->shown.clear();
        scheduleTask(QString::fromLatin1(name));
        ASSERT_FALSE(t.dialogs->shown.empty());
        EXPECT_EQ(t.dialogs->last()->text, "Problem with input. Please check all your inputted details.") << name;
        EXPECT_EQ(t.dialogs->last()->title, "Corvane");
        EXPECT_TRUE(scheduler().isVisible());
    }
    EXPECT_TRUE(scheduleFolder().isEmpty());
    // "../escape" would land as escape.txt in the program folder if it left Schedule; that file
    // must not exist.
    EXPECT_FALSE(QFile::exists(t.path("escape.txt")));
    EXPECT_TRUE(t.tasks->saved.empty());
    EXPECT_TRUE(t.tasks->asked.isEmpty());

    // A target that the command line could not carry back is refused the same way.
    main().tab1opt2->setChecked(true);
    // The colon separates the target from the file name in the command line, so a target that
    // holds one is refused.
    main().tab1sendcpu->setText(QStringLiteral("host:8080"));
    main().butSchedule_Click();
    scheduleTask(QStringLiteral("ok"));
    EXPECT_EQ(t.dialogs->last()->text, "Problem with input. Please check all your inputted details.");
    EXPECT_TRUE(scheduleFolder().isEmpty());
}

TEST_F(Schedule, AnExistingTaskIsRefusedAndKeepsItsFile)
{
    // The existing task's name differs only in letter case, yet it blocks "weekly"; the box ends
    // with the recording scheduler's reason.
    t.tasks->existing << QStringLiteral("corvane - WEEKLY");
    t.write(QStringLiteral("Schedule/weekly.txt"), "old content\r\n");
    plainGroupMessage();
    main().butSchedule_Click();
    scheduleTask(QStringLiteral("weekly"));
    EXPECT_EQ(t.dialogs->last()->text,
              "The task already exists or another error has occured. Please enter a new name.\r\nexists");
    EXPECT_EQ(t.dialogs->last()->title, "Corvane");
    EXPECT_EQ(t.dialogs->last()->icon, MsgIcon::Exclamation);
    EXPECT_EQ(t.read(QStringLiteral("Schedule/weekly.txt")), "old content\r\n") << "the waiting task sends its own";
    EXPECT_TRUE(t.tasks->saved.empty());
    EXPECT_TRUE(scheduler().isVisible());

    // Another name then goes through; the same name in other letters replaces the same file.
    t.write(QStringLiteral("Schedule/Daily.txt"), "old\r\n");
    // Schedule/Daily.txt keeps its name and takes the new content, while the parameters carry
    // DAILY.txt as typed.
    scheduleTask(QStringLiteral("DAILY"));
    EXPECT_EQ(t.dialogs->last()->text, "Task Created Successfully");
    EXPECT_TRUE(t.read(QStringLiteral("Schedule/Daily.txt")).startsWith("SCH_HEADLINE="));
    EXPECT_EQ(scheduleFolder(), QStringList({"Daily.txt", "weekly.txt"}));
    ASSERT_EQ(t.tasks->saved.size(), 1u);
    EXPECT_EQ(t.tasks->saved[0].parameters, "/g=\"SALES.mit:DAILY.txt\"");
}

TEST_F(Schedule, AUserThatAtRefusesIsToldWhyAndNothingIsWritten)
{
    QTemporaryDir bin;
    // A real at-based agent whose atq script prints a refusal on stderr and exits with status 1.
    auto at = std::make_unique<AtTaskAgent>();
    at->atqProgram = writeScript(bin.path() + "/atq", "echo 'You do not have permission to use at.' >&2\nexit 1\n");
    m1().platform().tasks = std::move(at);
    // The recording scheduler is no longer the one in use, so the fixture's pointer is cleared.
    t.tasks = nullptr;
    plainGroupMessage();
    main().butSchedule_Click();
    scheduleTask(QStringLiteral("weekly"));
    // The box ends with the text atq printed on stderr.
    EXPECT_EQ(t.dialogs->last()->text, "The task already exists or another error has occured. Please enter a new "
                                       "name.\r\nYou do not have permission to use at.");
    EXPECT_TRUE(scheduleFolder().isEmpty());
    EXPECT_TRUE(scheduler().isVisible());
}

TEST_F(Schedule, ARefusedRegistrationIsNotReportedAsCreated)
{
    // The recording scheduler refuses to save; the error box takes the place of the success box
    // and the scheduler stays open.
    t.tasks->refuseSave = true;
    plainGroupMessage();
    main().butSchedule_Click();
    scheduleTask(QStringLiteral("weekly"));
    EXPECT_TRUE(t.dialogs->last()->text.startsWith(
        "The task could not be registered with the system's task scheduler (refused by the scheduler)"));
    EXPECT_EQ(t.dialogs->last()->title, "Corvane - Error");
    EXPECT_FALSE(t.dialogs->texts().contains("Task Created Successfully"));
    EXPECT_TRUE(scheduler().isVisible());

    // A missing Schedule folder is a problem with the input, and no task is asked for.
    t.tasks->refuseSave = false;
    // With the Schedule folder gone the file cannot be written, and no task is asked for; asked is
    // cleared first because the refused attempt above did ask.
    QDir(t.path("Schedule")).removeRecursively();
    t.tasks->asked.clear();
    scheduleTask(QStringLiteral("weekly"));
    EXPECT_EQ(t.dialogs->last()->text, "Problem with input. Please check all your inputted details.");
    EXPECT_TRUE(t.tasks->asked.isEmpty());
}

} // namespace
