// The platform's helper programs are waited for in the event loop: the windows go on working while
// systemctl, at or smbclient takes its time, and one that takes too long is ended at its limit.
#include "engine/netsend.h"
#include "platform/messenger.h"
#include "platform/programrun.h"
#include "platform/servicestate.h"
#include "platform/taskagent.h"
#include "tests/support/testprogram.h"
#include "tests/support/xdisplay.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

using namespace corvane;
using namespace corvane::test;

TEST(ProgramRun, SlowProgramsLetTheEventLoopRun)
{
    const StandInPrograms bin;
    const auto slow = [&](const QString& name, const QByteArray& body) { return bin.add(name, "sleep 0.5\n" + body); };
    slow("systemctl", "printf 'LoadState=loaded\\nActiveState=active\\nSubState=running\\n'\n");
    slow("smbclient", "cat > /dev/null\n");
    SmbclientMessenger messenger;
    messenger.testparm = slow("testparm", "echo CP850\n");
    AtTaskAgent tasks;
    tasks.atqProgram = slow("atq", "");

    struct Case {
        const char* what;
        std::function<bool()> run;
    };
    const Case cases[] = {
        {"systemctl", [] { return SystemdServices().currentState({}, "messenger") == 4; }},
        {"testparm and smbclient",
         [&] {
             return messenger.NetMessageBufferSend(NetSend::MessageBuffer("PC"), NetSend::MessageBuffer("A"),
                                                   NetSend::MessageBuffer("x"), 3, "127.0.0.1") == 0;
         }},
        {"atq", [&] { return tasks.NewWorkItem("Corvane - x"); }},
        {"a program ended at its limit",
         [] {
             ProgramRunOptions options;
             options.timeoutMs = 300;
             const ProgramRun run = runProgram("sh", QStringList{"-c", "exec sleep 30"}, options);
             return run.started && !run.finished && !run.why.isEmpty();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Ticks ticks(20);
        QElapsedTimer clock;
        clock.start();
        EXPECT_TRUE(c.run());
        EXPECT_GE(clock.elapsed(), 250);
        EXPECT_LT(clock.elapsed(), 5000);
        EXPECT_GE(ticks.count(), clock.elapsed() / 20 / 3) << "the timer fired while the program ran";
    }
    // at takes the folder it is started in as the job's.
    ProgramRunOptions inFolder;
    inFolder.folder = bin.path();
    EXPECT_EQ(runProgram("pwd", QStringList{}, inFolder).output.trimmed(), QFile::encodeName(bin.path()));
}

// While systemctl or at answers, clicks and keys wait: keys typed meanwhile reach the window after
// the wait, in the order typed. Run again as a child on a display of its own; without Xvfb, openbox
// and xdotool it is skipped.
TEST(ProgramRun, KeysTypedWhileSystemctlOrAtAnswersArriveAfterItInOrder)
{
    if (onOwnXDisplay()) {
        const StandInPrograms bin;
        // Each stand-in types into the focused box, then takes its time to answer.
        const auto typing = [&](const QString& name, const QByteArray& keys, const QByteArray& answer) {
            return bin.add(name, "xdotool type --delay 20 " + keys + "\nsleep 0.5\n" + answer);
        };
        typing("systemctl", "cd", "printf 'LoadState=loaded\\nActiveState=active\\nSubState=running\\n'\n");
        AtTaskAgent tasks;
        tasks.atqProgram = typing("atq", "ef", "");

        QLineEdit box;
        box.show();
        box.activateWindow();
        ASSERT_TRUE(waitFor([&] { return QApplication::focusWidget() == &box; }));
        EXPECT_EQ(QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("type"), QStringLiteral("ab")}), 0);
        ASSERT_TRUE(waitFor([&] { return box.text() == QLatin1String("ab"); }));

        struct Case {
            const char* what;
            QString keys;
            std::function<bool()> run;
        };
        const Case cases[] = {
            {"systemctl", "cd", [] { return SystemdServices().currentState({}, "messenger") == 4; }},
            {"atq", "ef", [&] { return tasks.NewWorkItem("Corvane - x"); }},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            const QString before = box.text();
            EXPECT_TRUE(c.run());
            EXPECT_EQ(box.text(), before) << "no key arrives during the wait";
            EXPECT_TRUE(waitFor([&] { return box.text() == before + c.keys; })) << box.text().toStdString();
        }
        return;
    }
    if (const QString missing = runOnOwnXDisplay({QStringLiteral("xdotool")}); !missing.isEmpty())
        GTEST_SKIP() << missing.toStdString();
}
