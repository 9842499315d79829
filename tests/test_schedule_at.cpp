// Scheduled tasks in the real `at` queue: registered, read back with `at -c`, run from their script
// against a stand-in program, then removed.
#include "assistants/frmOptions.h"
#include "assistants/frmSchedule.h"
#include "console/mainform.h"
#include "console/program.h"
#include "platform/taskagent.h"
#include "tests/support/testprogram.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace corvane;
using namespace corvane::test;

namespace {

// Every task this test process registers starts with this, so that its jobs can be found and
// removed without touching those of a test running beside it.
const QString kTestPrefix = QStringLiteral("Corvane - zz-test-%1-").arg(getpid());

// Starts the program, writes the input to its standard input and closes that channel, so that `at`
// and `sh`, which read a script from standard input, see its end. It waits up to 15 seconds and
// returns only standard output. The exit code is -1 when the process did not end normally.
QByteArray run(const QString& program, const QStringList& arguments, const QByteArray& input = {},
               int* exitCode = nullptr)
{
    QProcess process;
    process.start(program, arguments);
    process.write(input);
    process.closeWriteChannel();
    process.waitForFinished(15000);
    if (exitCode)
        *exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return process.readAllStandardOutput();
}

// Each `atq` line begins with the job number, followed by a tab or a space. For example, "12\tMon
// ..." yields "12". Blank lines are skipped.
QStringList queuedJobs()
{
    QStringList jobs;
    for (const QByteArray& line : run(QStringLiteral("atq"), {}).split('\n')) {
        const QByteArray job = line.trimmed().split('\t').value(0).split(' ').value(0);
        if (!job.isEmpty())
            jobs << QString::fromLatin1(job);
    }
    return jobs;
}

// `at -c` prints the whole script of a queued job, including the environment lines that `at` adds.
QByteArray jobContent(const QString& job)
{
    return run(QStringLiteral("at"), {QStringLiteral("-c"), job});
}

// Removes only the jobs whose script contains the marker line built from this process's prefix,
// with its last character dropped. Jobs from other users and other test processes stay in the
// queue.
void removeTestJobs()
{
    const QByteArray marker = AtTaskAgent::markerLine(kTestPrefix).chopped(1).toLocal8Bit();
    for (const QString& job : queuedJobs()) {
        if (jobContent(job).contains(marker))
            run(QStringLiteral("atrm"), {job});
    }
}

// A stand-in for the program: it writes the number of its arguments, each argument and its working
// folder into args.out.
void writeStandIn(const QString& path)
{
    QFile file(path);
    // ASSERT_TRUE in a void function returns from it, so no script is written when the file cannot
    // be opened.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // Prints $# first, so the count of arguments shows whether the parameters arrived as one
    // argument or were split by the shell.
    file.write("#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" \"$(pwd)\" > args.out\n");
    file.close();
    // Sets owner-only permissions with the execute bit, so that the job script can start the file
    // as a program.
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

class AtQueue : public ::testing::Test {
protected:
    // Runs once for the whole suite. When `at` is missing it does nothing, and SetUp skips each
    // test.
    static void SetUpTestSuite()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("at")).isEmpty())
            return;
        // The queue takes jobs without the daemon, but it is what runs them.
        if (!QFile::exists(QStringLiteral("/run/atd.pid"))) {
            // atd usually lives in an sbin folder that is not on PATH, so those folders are
            // searched directly. QProcess::execute waits for the daemon's launcher to return.
            const QString atd = QStandardPaths::findExecutable(QStringLiteral("atd"), {"/usr/sbin", "/sbin"});
            if (!atd.isEmpty())
                QProcess::execute(atd, {});
        }
    }
    void SetUp() override
    {
        // Each check skips the test instead of failing it, because the queue depends on the
        // machine.
        if (QStandardPaths::findExecutable(QStringLiteral("at")).isEmpty() ||
            QStandardPaths::findExecutable(QStringLiteral("atq")).isEmpty())
            GTEST_SKIP() << "the at package is not installed";
        int code = 0;
        run(QStringLiteral("atq"), {}, {}, &code);
        if (code != 0)
            GTEST_SKIP() << "the at queue cannot be read";
        // This user may be refused the queue (at.allow, at.deny).
        run(QStringLiteral("at"), {QStringLiteral("-M"), QStringLiteral("-t"), QStringLiteral("209912312359")},
            (AtTaskAgent::markerLine(kTestPrefix + QStringLiteral("probe")) + QStringLiteral("\n")).toLocal8Bit(),
            &code);
        // Removes the probe, and any job left by an earlier test in this process, before the
        // possible skip. This way a refused user leaves nothing queued.
        removeTestJobs();
        if (code != 0)
            GTEST_SKIP() << "this user may not queue at jobs";
        // qgetenv returns a null array for an unset variable, which lets TearDown tell "unset"
        // from "set to empty".
        for (const char* name :
             {"DISPLAY", "WAYLAND_DISPLAY", "XAUTHORITY", "XDG_RUNTIME_DIR", "DBUS_SESSION_BUS_ADDRESS"})
            saved_.emplace_back(name, qgetenv(name));
    }
    void TearDown() override
    {
        removeTestJobs();
        // Restores the session variables that the test changed, because the job script records the
        // values present when the task is saved.
        for (const auto& [name, value] : saved_) {
            if (value.isNull())
                qunsetenv(name);
            else
                qputenv(name, value);
        }
    }
    std::vector<std::pair<const char*, QByteArray>> saved_;
};

TEST_F(AtQueue, TheSchedulerRegistersAJobThatRunsTheProgramWithQuotedValues)
{
    // The folder stands in for the operator's session as XDG_RUNTIME_DIR; removing it later shows
    // how the job behaves once the session has ended.
    QTemporaryDir runtime;
    // WAYLAND_DISPLAY is unset and XAUTHORITY holds a space and single quotes, so the script must
    // leave out the first variable and quote the second.
    qputenv("DISPLAY", ":77");
    qunsetenv("WAYLAND_DISPLAY");
    qputenv("XAUTHORITY", "/home/op/.Xauth 'x'");
    qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/run/user/1000/bus");

    TestProgram t;
    // Uses the real `at` queue instead of the program's pending task agent.
    t.pending.tasks = std::make_unique<AtTaskAgent>();
    t.tasks = nullptr;
    t.setSetting(QStringLiteral("STARTUP"), QStringLiteral("0"));
    t.start();
    forms::mainform& main = t.main();
    forms::frmSchedule& scheduler = t.program().frmSchedule();
    writeStandIn(t.path(QStringLiteral("Corvane")));

    // Shell syntax in the target, the task name and the message.
    const QString name = QStringLiteral("zz-test-%1-win it's $(touch PWN1) `touch PWN2`; touch PWN3").arg(getpid());
    // The quote in the target ends a single-quoted word early. If the script quoted the target
    // naively, the `touch` commands would run.
    const QString target = QStringLiteral("pc'; touch PWN4; echo '$(touch PWN5)");
    main.messtext->setText(QStringLiteral("$(touch PWN6) `touch PWN7` 'quoted'"));
    main.optWinsock->setChecked(true);
    main.optPlain->setChecked(true);
    main.tab1opt2->setChecked(true);
    main.tab1sendcpu->setText(target);
    main.butSchedule_Click();
    ASSERT_TRUE(scheduler.isVisible());

    // Choosing a date 400 days ahead keeps the start in the future, which Save requires (see
    // AStartThatHasPassedIsNotQueued). It also gives a year that can be checked in the `atq` line.
    const QDate day = QDate::currentDate().addDays(400);
    scheduler.MonthView1->setSelectedDate(day);
    scheduler.MonthView1_DateClick();
    scheduler.txtName->setText(name);
    scheduler.txtTimeH->setText(QStringLiteral("12"));
    scheduler.txtTimeM->setText(QStringLiteral("34"));
    // The answer is queued before the click, for the confirmation box that cmdNew_Click shows.
    t.dialogs->answer(MsgAnswer::Yes);
    scheduler.cmdNew_Click();
    ASSERT_EQ(t.dialogs->last()->text, "Task Created Successfully");
    EXPECT_TRUE(QFile::exists(t.path("Schedule/" + name + ".txt")));

    AtTaskAgent agent;
    QStringList jobs;
    ASSERT_TRUE(agent.jobsNamed(QStringLiteral("Corvane - ") + name, jobs));
    ASSERT_EQ(jobs.size(), 1);
    // The job waits for its start.
    const QString queueLine = QString::fromLocal8Bit(run(QStringLiteral("atq"), {}))
                                  .split(QLatin1Char('\n'))
                                  .filter(QRegularExpression(QStringLiteral("^") + jobs[0] + QStringLiteral("\\s")))
                                  .value(0);
    // `atq` prints the start as, for example, "12:34:00 2026" after the day and month.
    EXPECT_TRUE(queueLine.contains(QStringLiteral("12:34:00 ") + QString::number(day.year())))
        << queueLine.toStdString();

    const QByteArray content = jobContent(jobs[0]);
    EXPECT_TRUE(content.contains("DISPLAY=':77'; export DISPLAY\n"));
    // POSIX single-quote escaping: each ' inside the value becomes '\'' within the quoted word.
    EXPECT_TRUE(content.contains("XAUTHORITY='/home/op/.Xauth '\\''x'\\'''; export XAUTHORITY\n"));
    EXPECT_TRUE(content.contains("DBUS_SESSION_BUS_ADDRESS='unix:path=/run/user/1000/bus'"));
    EXPECT_FALSE(content.contains("WAYLAND_DISPLAY="));
    // The message is not in the script. The program reads it from the schedule file named in its
    // argument.
    EXPECT_FALSE(content.contains("PWN6")); // the message stays in the schedule file

    // Run the job as atd would: the program starts once, with the parameters as one argument.
    int code = -1;
    run(QStringLiteral("sh"), {}, content, &code);
    EXPECT_EQ(code, 0);
    const QByteArray args = t.read(QStringLiteral("args.out"));
    EXPECT_EQ(args, "1\n/s=\"" + target.toUtf8() + ":" + name.toUtf8() + ".txt\"\n" + t.folder().toUtf8() + "\n");
    for (int i = 1; i <= 7; ++i) {
        EXPECT_FALSE(QFile::exists(t.path(QStringLiteral("PWN%1").arg(i)))) << i;
        // Each PWN file is checked for in the test folder and in the current folder, since either
        // could be the shell's working folder.
        EXPECT_FALSE(QFile::exists(QDir::current().filePath(QStringLiteral("PWN%1").arg(i)))) << i;
    }

    // Once the operator's session is gone the job does not start the program.
    QFile::remove(t.path(QStringLiteral("args.out")));
    ASSERT_TRUE(runtime.remove());
    run(QStringLiteral("sh"), {}, content, &code);
    EXPECT_FALSE(QFile::exists(t.path(QStringLiteral("args.out"))));

    // The name is taken while the job waits, in any letter case.
    t.dialogs->answer(MsgAnswer::Yes);
    // The upper-case form of the waiting job's name is refused, and the queue still holds a single
    // job.
    scheduler.txtName->setText(name.toUpper());
    scheduler.cmdNew_Click();
    EXPECT_TRUE(t.dialogs->last()->text.startsWith(
        "The task already exists or another error has occured. Please enter a new name.\r\na task named"));
    ASSERT_TRUE(agent.jobsNamed(QStringLiteral("Corvane - ") + name, jobs));
    EXPECT_EQ(jobs.size(), 1);
}

TEST_F(AtQueue, AStartThatHasPassedIsNotQueued)
{
    AtTaskAgent agent;
    // Saves through the agent directly, with yesterday at 12:00 as the start.
    ScheduledTask task;
    task.name = kTestPrefix + QStringLiteral("past");
    task.program = QStringLiteral("/bin/true");
    task.workingFolder = QDir::tempPath();
    task.startDate = QDate::currentDate().addDays(-1);
    task.startTime = QTime(12, 0);
    QString why;
    EXPECT_FALSE(agent.Save(task, &why));
    EXPECT_EQ(why, "the start time has already passed");
    QStringList jobs;
    ASSERT_TRUE(agent.jobsNamed(task.name, jobs));
    EXPECT_TRUE(jobs.isEmpty());
}

// A plain test with no fixture, so it runs even where `at` is missing. Pointing atqProgram at a
// path that does not exist makes NewWorkItem fail and give a reason.
TEST(AtTaskAgentWithoutAt, AMissingSchedulerRefusesTheNewTask)
{
    AtTaskAgent agent;
    agent.atqProgram = QStringLiteral("/nonexistent/atq");
    QString why;
    EXPECT_FALSE(agent.NewWorkItem(QStringLiteral("Corvane - x"), &why));
    EXPECT_FALSE(why.isEmpty());
}

} // namespace
