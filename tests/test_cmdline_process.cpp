// The unattended run as a scheduled task starts it: the real program, in its own process, from a
// command line, against a Nuvo client on loopback.
#include "engine/textfile.h"
#include "tests/support/fakenuvo.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <tuple>
#include <vector>

using namespace corvane;
using namespace corvane::test;

namespace {

// Returns an empty array when the file cannot be opened, so a missing file and an empty one look
// alike.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// ASSERT in a void helper returns only from the helper; the caller's test goes on.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// A program folder of its own: the built program and its installed files, without anything an
// earlier run left behind.
void copyProgramFolder(const QString& to)
{
    // Build-time path of the built program and its installed files.
    const QString from = QStringLiteral(CORVANE_PROGRAM_DIR);
    QDirIterator it(from, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        // Keeps only top-level files and skips the error log and message file, so each test starts
        // clean.
        const QString relative = source.mid(from.size() + 1);
        if (relative.contains(QLatin1Char('/')) || relative == QLatin1String("errorlog.log") ||
            relative == QLatin1String("socket.txt"))
            continue;
        ASSERT_TRUE(QFile::copy(source, to + QLatin1Char('/') + relative)) << relative.toStdString();
    }
    // Creates the empty folders the program works in.
    for (const char* folder : {"Groups", "Messages", "Logs", "Schedule", "HelpFiles"})
        QDir(to).mkdir(QLatin1String(folder));
}

// A program folder whose settings name the client port.
void prepareProgramFolder(const QString& folder, quint16 port)
{
    copyProgramFolder(folder);
    ASSERT_TRUE(QFile::exists(folder + "/Corvane"));
    QStringList settings = splitTextLines(readFile(folder + "/Corvane.ini"));
    // The installed settings file must have 21 lines. Only the PORT line is rewritten, and the
    // rest are kept in order.
    ASSERT_EQ(settings.size(), 21);
    for (QString& line : settings) {
        if (line.startsWith("PORT="))
            line = "PORT=" + QString::number(port);
    }
    // Written back with CR LF line ends.
    writeFile(folder + "/Corvane.ini", crlfLines(settings));
}

QByteArray scheduleFile(const QByteArray& message)
{
    // Fixed fields with date and time enabled. The message becomes the ninth line with its own CR
    // LF.
    return "SCH_HEADLINE=Maintenance\r\nSCH_TITLE=IT Notice\r\nSCH_DATE=ENABLED\r\nSCH_TIME=ENABLED\r\n"
           "SCH_FROM=HELPDESK\r\nSCH_SERVICE=NUVOCLIENT\r\nSCH_FILENAME=DISABLED\r\nSCH_TIMEOUT=DISABLED\r\n" +
           message + "\r\n";
}

// Starts the program in the folder with each command line, all at once, and lets events run (the
// peers answer meanwhile) until every one has ended, at most 30 s. False when one did not end by itself.
// A box of a run answers itself after answerAfterMs, when given.
bool runUnattended(const QString& folder, const QList<QStringList>& commandLines,
                   std::vector<std::unique_ptr<QProcess>>& programs, int answerAfterMs = 0)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Uses the offscreen platform so the program runs without a display.
    env.insert("QT_QPA_PLATFORM", "offscreen");
    if (answerAfterMs > 0)
        env.insert("CORVANE_UNATTENDED_ANSWER_MS", QString::number(answerAfterMs));
    QEventLoop loop;
    int running = 0;
    for (const QStringList& arguments : commandLines) {
        // The processes are kept in the caller's vector, so exit codes and standard error can be
        // read after this returns.
        auto& program = programs.emplace_back(std::make_unique<QProcess>());
        program->setProcessEnvironment(env);
        program->setWorkingDirectory(folder);
        // The last process to finish quits the loop.
        QObject::connect(program.get(), &QProcess::finished, &loop, [&] {
            if (--running == 0)
                loop.quit();
        });
        program->start(folder + "/Corvane", arguments);
        // A process that fails to start ends the call at once with false.
        if (!program->waitForStarted(5000))
            return false;
        ++running;
    }
    // The 30 s cap quits the loop even if some process is still running.
    QTimer::singleShot(30000, &loop, &QEventLoop::quit);
    loop.exec();
    bool ended = true;
    // Any process still running is recorded as a failure, killed and reaped, so none outlives the
    // test.
    for (auto& program : programs) {
        if (program->state() != QProcess::NotRunning) {
            ended = false;
            ADD_FAILURE() << "the program did not end by itself; stderr: "
                          << program->readAllStandardError().toStdString();
            program->kill();
            program->waitForFinished(2000);
        }
    }
    return ended;
}

TEST(CommandLineProcess, AScheduledGroupRunDeliversLogsAndEndsByItself)
{
    QTemporaryDir dir;
    const QString folder = dir.path();
    FakeNuvo peer;
    prepareProgramFolder(folder, peer.port());
    // Kept to check that the run leaves the settings file byte for byte as it found it.
    const QByteArray settingsBefore = readFile(folder + "/Corvane.ini");
    writeFile(folder + "/Groups/lab.mit", "127.0.0.1\r\n");
    writeFile(folder + "/Schedule/weekly.txt", scheduleFile("Backup tonight"));

    std::vector<std::unique_ptr<QProcess>> programs;
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(runUnattended(folder, {{"/g=\"lab.mit:weekly.txt\""}}, programs));
    const qint64 took = clock.elapsed();
    QProcess& program = *programs[0];

    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
    // The lower bound of 4500 ms allows for timer slack around the 5000 ms end.
    EXPECT_GE(took, 4500) << "the program ends 5000 ms after the distribution";
    ASSERT_EQ(peer.connections(), 1);
    EXPECT_TRUE(peer.sessions()[0].complete);
    EXPECT_TRUE(peer.sessions()[0].file.contains("Backup tonight"));
    const QString sent = QString::fromLatin1(readFile(folder + "/Logs/sent.Log"));
    EXPECT_EQ(sent.count("[LOG_BEGIN]"), 1);
    EXPECT_TRUE(sent.contains("Target=LAB (GROUP)\r\n"));
    EXPECT_TRUE(sent.contains("Pass=1\r\nFail=0\r\n"));
    EXPECT_FALSE(QFile::exists(folder + "/socket.txt"));
    // The settings file must be unchanged.
    EXPECT_EQ(readFile(folder + "/Corvane.ini"), settingsBefore);
    const QString log = QString::fromLatin1(readFile(folder + "/errorlog.log"));
    EXPECT_TRUE(log.contains("[BOOT] Command Line Options Used: /g=\"lab.mit:weekly.txt\""));
    // No [SCHEDULE] line in the error log means the run did not fail.
    EXPECT_FALSE(log.contains("[SCHEDULE]"));
}

TEST(CommandLineProcess, TwoRunsInOneFolderEachSendTheirOwnMessageAndLogIt)
{
    QTemporaryDir dir;
    const QString folder = dir.path();
    FakeNuvo first(QStringLiteral("127.0.0.2"));
    // The second peer shares the first one's port on another loopback address, because both runs
    // read one PORT setting.
    FakeNuvo second(QStringLiteral("127.0.0.3"), first.port());
    ASSERT_TRUE(second.listening());
    // Slow clients keep both runs going at once, node after node.
    FakeNuvo::Script slow;
    // A 100 ms reply delay per node keeps both runs sending at the same time.
    slow.replyDelayMs = 100;
    first.setScript(slow);
    second.setScript(slow);
    prepareProgramFolder(folder, first.port());
    // Four lines of one address make four nodes, and so four connections to that peer.
    writeFile(folder + "/Groups/east.mit", QByteArray("127.0.0.2\r\n").repeated(4));
    writeFile(folder + "/Groups/west.mit", QByteArray("127.0.0.3\r\n").repeated(4));
    const QByteArray east = "Heating off in the east wing";
    const QByteArray west = "Fire drill in the west wing at noon";
    writeFile(folder + "/Schedule/east.txt", scheduleFile(east));
    writeFile(folder + "/Schedule/west.txt", scheduleFile(west));

    std::vector<std::unique_ptr<QProcess>> programs;
    ASSERT_TRUE(runUnattended(folder, {{"/g=\"east.mit:east.txt\""}, {"/g=\"west.mit:west.txt\""}}, programs));

    const QByteArray sent = readFile(folder + "/Logs/sent.Log");
    // One record per run.
    EXPECT_EQ(sent.count("[LOG_BEGIN]"), 2);
    for (const auto& [peer, target, message] :
         {std::tuple{&first, QByteArray("EAST"), east}, std::tuple{&second, QByteArray("WEST"), west}}) {
        SCOPED_TRACE(message.toStdString());
        ASSERT_EQ(peer->connections(), 4);
        for (const FakeNuvo::Session& session : peer->sessions()) {
            EXPECT_TRUE(session.complete);
            EXPECT_EQ(session.name, "socket.txt");
            // The announced size must equal the bytes received.
            EXPECT_EQ(session.size, session.file.size());
            // The schedule file's body, every line with its CR LF, is the message.
            EXPECT_TRUE(session.file.endsWith("CLI_TIMEOUT=DISABLED\r\n" + message + "\r\n\r\n"));
        }
        // The run's record, whole and in one piece.
        EXPECT_TRUE(sent.contains("Type=GROUP\r\nTarget=" + target +
                                  " (GROUP)\r\nPass=4\r\nFail=0\r\n"
                                  "[Message_Start]\r\n" +
                                  message +
                                  "\r\n\r\n[Message_End]\r\nSentViaIP=NO\r\n"
                                  "Service=NUVOCLIENT\r\n"))
            << sent.toStdString();
    }
    // Both runs share one socket.txt, and it must be gone after both have ended.
    EXPECT_FALSE(QFile::exists(folder + "/socket.txt")) << "the last run out removes it";
}

// Nobody answers the boxes of a scheduled run: each is shown, tells the error log and standard error
// what it says, and answers itself; the run goes on to its end, and one that fails says so in its
// exit status.
TEST(CommandLineProcess, BoxesOfARunNobodyWatchesAnswerThemselves)
{
    struct Case {
        const char* name;
        QByteArray settings; // replaces Corvane.ini when not empty
        QString commandLine;
        int exitCode;
        QStringList boxes;           // the start of each box's line, in order
        bool sentLogBlocked = false; // Logs/ cannot take the run's record
    };
    // Nodes that are there but never answer: nothing listens on this port.
    QTcpServer closed;
    // Listening and then closing yields a port that nothing listens on, so every node connection
    // is refused.
    ASSERT_TRUE(closed.listen(QHostAddress(QStringLiteral("127.0.0.1"))));
    const QByteArray port = QByteArray::number(closed.serverPort());
    closed.close();
    const std::vector<Case> cases = {
        {"every node silent",
         {},
         "/g=\"lab.mit:weekly.txt\"",
         0,
         {"Corvane - Information: All targets failed to receive your message."}},
        {"no settings, no schedule file",
         "\r\n",
         "/g=\"lab.mit:gone.txt\"",
         EXIT_FAILURE,
         {"Corvane - Information: The Corvane.ini file is missing or damaged",
          "Corvane - Critical Error: There was an error during the Command Line/Scheduler running process."}},
        {"a group without computers: nobody takes the window",
         {},
         "/g=\"none.mit:weekly.txt\"",
         EXIT_FAILURE,
         {"Corvane - Information: There are No Computers in this group!",
          "Corvane - Critical Error: There was an error during the Command Line/Scheduler running process."}},
        {"the sent log cannot take the record: the deliveries stand, the exit status tells",
         {},
         "/g=\"lab.mit:weekly.txt\"",
         EXIT_FAILURE,
         {"Corvane - Information: All targets failed to receive your message.",
          "Corvane - File Access Error: The sent log "},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString folder = dir.path();
        copyProgramFolder(folder);
        // Points the installed PORT=9125 line at the closed port.
        QByteArray settings = readFile(folder + "/Corvane.ini").replace("PORT=9125", "PORT=" + port);
        // A settings file of one empty line is what the program reports as missing or damaged.
        writeFile(folder + "/Corvane.ini", c.settings.isEmpty() ? settings : c.settings);
        // Three nodes on the closed port, each of which fails.
        writeFile(folder + "/Groups/lab.mit", "127.0.0.5\r\n127.0.0.6\r\n127.0.0.7\r\n");
        writeFile(folder + "/Groups/none.mit", "");
        if (c.sentLogBlocked) {
            // A folder at Logs/sent.Log means the run's record cannot be written.
            ASSERT_TRUE(QDir(folder).mkpath("Logs/sent.Log"));
        }
        writeFile(folder + "/Schedule/weekly.txt",
                  "SCH_HEADLINE=a\r\nSCH_TITLE=b\r\nSCH_DATE=DISABLED\r\nSCH_TIME=DISABLED\r\nSCH_FROM=c\r\n"
                  "SCH_SERVICE=NUVOCLIENT\r\nSCH_FILENAME=DISABLED\r\nSCH_TIMEOUT=DISABLED\r\nBackup tonight\r\n");

        std::vector<std::unique_ptr<QProcess>> programs;
        // Boxes answer themselves after 300 ms, so each run reaches its end within the 30 s cap.
        ASSERT_TRUE(runUnattended(folder, {{c.commandLine}}, programs, 300));
        EXPECT_EQ(programs[0]->exitCode(), c.exitCode);
        const QString standardError = QString::fromLocal8Bit(programs[0]->readAllStandardError());
        const QString log = QString::fromLatin1(readFile(folder + "/errorlog.log"));
        qsizetype inLog = 0;
        qsizetype onStderr = 0;
        for (const QString& box : c.boxes) {
            const QString line = "[SCHEDULE] Unattended box: " + box;
            // Each search starts where the previous box was found, so the boxes must appear in the
            // listed order in both the log and standard error.
            inLog = log.indexOf(line, inLog);
            onStderr = standardError.indexOf(line, onStderr);
            EXPECT_GE(inLog, 0) << line.toStdString() << "\nlog: " << log.toStdString();
            EXPECT_GE(onStderr, 0) << line.toStdString() << "\nstderr: " << standardError.toStdString();
        }
    }
}

} // namespace
