// The small services: version words, service states, the registry path rules and the error log.
#include "console/program.h"
#include "engine/general.h"
#include "tests/support/testprogram.h"

#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/utsname.h>

using namespace corvane;
using namespace corvane::test;

class EngineBasics : public ::testing::Test {
protected:
    // Every test here needs a created program; osName then sets the version record as {ok,
    // platform, major, minor} and asks GetOSName.
    void SetUp() override { t.create(); }
    QString osName(std::uint32_t platform, std::uint32_t major, std::uint32_t minor, bool ok = true)
    {
        t.system->version = {ok, platform, major, minor};
        return t.program().wintell().GetOSName();
    }
    TestProgram t;
};

// Platform 1 with major 4: minor 0 gives 95, 90 gives ME, and both 3 and 10 give 98. Platform 2:
// 3.0, 3.1, 3.5 and 3.51 are named, but 3.2 is not; any 4.x gives "NT 4"; 5.0 and 5.1 are named,
// but 5.2, 6.0 and 10.0 are not; platform 3 is not named at all.
TEST_F(EngineBasics, VersionWordsFollowTheVersionTable)
{
    EXPECT_EQ(osName(0, 9, 9), "32s");
    EXPECT_EQ(osName(1, 4, 0), "95");
    EXPECT_EQ(osName(1, 4, 10), "98");
    EXPECT_EQ(osName(1, 4, 3), "98");
    EXPECT_EQ(osName(1, 4, 90), "ME");
    EXPECT_EQ(osName(2, 3, 0), "NT3");
    EXPECT_EQ(osName(2, 3, 1), "NT3.1");
    EXPECT_EQ(osName(2, 3, 5), "NT3.5");
    EXPECT_EQ(osName(2, 3, 51), "NT3.51");
    EXPECT_EQ(osName(2, 3, 2), "");
    EXPECT_EQ(osName(2, 4, 7), "NT 4");
    EXPECT_EQ(osName(2, 5, 0), "Win2000");
    EXPECT_EQ(osName(2, 5, 1), "WinXP");
    EXPECT_EQ(osName(2, 5, 2), "");
    EXPECT_EQ(osName(2, 6, 0), "");
    EXPECT_EQ(osName(2, 10, 0), "");
    EXPECT_EQ(osName(3, 4, 0), "");
    EXPECT_EQ(osName(2, 5, 1, false), "") << "a failed call names no version";
}

TEST_F(EngineBasics, ThisSystemsOwnRecordNamesNoVersionSoItIsNamedByItsOwnName)
{
    // The real record names no table version, so GetOSName is empty and SystemName falls back to
    // the system's own name. With a table version, SystemName gives the table word instead.
    LinuxSystemInfo own;
    t.system->version = own.versionRecord();
    EXPECT_EQ(t.program().wintell().GetOSName(), "");
    EXPECT_EQ(t.program().wintell().SystemName(), t.system->osName);
    t.system->version = {true, 2, 4, 0};
    EXPECT_EQ(t.program().wintell().SystemName(), "NT 4");

    utsname u{};
    ASSERT_EQ(uname(&u), 0);
    // The system's own name must end in "Linux " followed by the kernel release that uname
    // reports.
    EXPECT_TRUE(own.systemName().endsWith(QStringLiteral("Linux ") + QLatin1String(u.release)))
        << own.systemName().toStdString();
}

TEST_F(EngineBasics, ServiceStatesFollowTheStateTable)
{
    // States 1 to 7 have texts. The out-of-range 0 and 8, an unknown service, and any non-empty
    // machine name all give "".
    const char* expected[] = {
        "", "Stopped", "Start Pending", "Stop Pending", "Running", "Coninue Pending", "Pause Pending", "Paused", ""};
    for (int state = 0; state <= 8; ++state) {
        t.services->states[QStringLiteral("Messenger")] = state;
        EXPECT_EQ(t.program().module2().GetServiceState({}, QStringLiteral("Messenger")), expected[state]) << state;
    }
    EXPECT_EQ(t.program().module2().GetServiceState({}, QStringLiteral("NoSuchService")), "");
    EXPECT_EQ(t.program().module2().GetServiceState(QStringLiteral("faraway"), QStringLiteral("Messenger")), "");
}

// The systemd adapter asks a systemctl that is first on the path: this one prints the unit's file
// from its own folder, as "systemctl show" prints a unit, or what it prints for a unit it lacks.
TEST(ServiceStates, SystemdUnitStatesAreReadAsTheServiceStates)
{
    const StandInPrograms bin;
    // The script exits 2 unless it is called as "show <x> -- <unit>". It then prints the file
    // named by the fourth argument, or the not-found fields.
    bin.add(QStringLiteral("systemctl"),
            "[ \"$1\" = show ] && [ \"$3\" = -- ] || exit 2\nf=\"$(dirname \"$0\")/$4\"\n"
            "if [ -f \"$f\" ]; then cat \"$f\"; else printf 'LoadState=not-found\\nActiveState=inactive\\n"
            "SubState=dead\\n'; fi\n");

    TestProgram t;
    t.pending.services = std::make_unique<SystemdServices>();
    t.create();
    struct Case {
        const char* unit; // what systemctl shows for messenger.service; none: no such unit
        const char* state;
    };
    // Reloading still counts as Running and failed as Stopped. Maintenance, and a missing unit,
    // give no state text.
    const Case cases[] = {
        {"LoadState=loaded\nActiveState=active\nSubState=running\n", "Running"},
        {"LoadState=loaded\nActiveState=reloading\nSubState=reload\n", "Running"},
        {"LoadState=loaded\nActiveState=inactive\nSubState=dead\n", "Stopped"},
        {"LoadState=loaded\nActiveState=failed\nSubState=failed\n", "Stopped"},
        {"LoadState=loaded\nActiveState=activating\nSubState=start\n", "Start Pending"},
        {"LoadState=loaded\nActiveState=deactivating\nSubState=stop-sigterm\n", "Stop Pending"},
        {"LoadState=loaded\nActiveState=maintenance\nSubState=dead\n", ""},
        {nullptr, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.unit ? c.unit : "no unit");
        QFile::remove(bin.filePath(QStringLiteral("messenger.service")));
        if (c.unit) {
            QFile unit(bin.filePath(QStringLiteral("messenger.service")));
            ASSERT_TRUE(unit.open(QIODevice::WriteOnly));
            unit.write(c.unit);
        }
        // The Windows name is found as the lower-case unit.
        EXPECT_EQ(t.program().module2().GetServiceState({}, QStringLiteral("Messenger")), c.state);
    }
    EXPECT_EQ(t.program().module2().GetServiceState(QStringLiteral("faraway"), QStringLiteral("Messenger")), "");
}

TEST_F(EngineBasics, RegistryRootsAreMatchedExactly)
{
    // Only exact upper-case names match. A mixed-case name or an abbreviation gives 0.
    EXPECT_EQ(General::RegRootFromName(QStringLiteral("HKEY_CLASSES_ROOT")), 0x80000000u);
    EXPECT_EQ(General::RegRootFromName(QStringLiteral("HKEY_LOCAL_MACHINE")), 0x80000002u);
    EXPECT_EQ(General::RegRootFromName(QStringLiteral("HKEY_DYN_DATA")), 0x80000006u);
    EXPECT_EQ(General::RegRootFromName(QStringLiteral("HKEY_Local_Machine")), 0u);
    EXPECT_EQ(General::RegRootFromName(QStringLiteral("HKLM")), 0u);
}

TEST_F(EngineBasics, KeyPathSplitAndItsFormatBox)
{
    General& general = t.program().general();
    // A bare root sets root and empties path with no box. A trailing backslash or an all
    // lower-case root sets root to 0 and shows the format box with the whole path. A mixed-case
    // root gives 0 with no box at all.
    QString path = QStringLiteral("HKEY_LOCAL_MACHINE");
    std::uint32_t root = 1;
    general.RegSplitKeyPath(path, root);
    EXPECT_EQ(root, 0x80000002u);
    EXPECT_EQ(path, "");
    EXPECT_TRUE(t.dialogs->shown.empty());

    for (const QString& bad : {QStringLiteral("HKEY_LOCAL_MACHINE\\"), QStringLiteral("hkey_local_machine\\SYSTEM")}) {
        path = bad;
        root = 1;
        general.RegSplitKeyPath(path, root);
        EXPECT_EQ(root, 0u);
        ASSERT_NE(t.dialogs->last(), nullptr);
        EXPECT_EQ(t.dialogs->last()->text, "Incorrect Format:\n\n" + bad);
        EXPECT_EQ(t.dialogs->last()->title, "Corvane");
        EXPECT_EQ(t.dialogs->last()->icon, MsgIcon::None);
    }

    const size_t boxes = t.dialogs->shown.size();
    path = QStringLiteral("HKEY_Local_Machine\\SYSTEM");
    general.RegSplitKeyPath(path, root);
    EXPECT_EQ(root, 0u);
    EXPECT_EQ(t.dialogs->shown.size(), boxes) << "a mixed-case root passes the format test silently";
}

TEST_F(EngineBasics, RegistryWriteReachesTheStoreOnlyForAnExistingKey)
{
    General& general = t.program().general();
    const QString messenger = QStringLiteral("SYSTEM\\CurrentControlSet\\Services\\Messenger");
    // Writing into the existing Messenger key stores the value and leaves RegResult at 0.
    general.RegWriteDword(QStringLiteral("HKEY_LOCAL_MACHINE\\") + messenger, QStringLiteral("Start"), 2);
    std::uint32_t value = 0;
    // pending.registry being null shows the program took the registry, so the platform one is the
    // store being read here.
    ASSERT_TRUE(t.pending.registry == nullptr);
    IRegistry& registry = *t.program().platform().registry;
    ASSERT_TRUE(registry.dword(0x80000002u, messenger, QStringLiteral("Start"), value));
    EXPECT_EQ(value, 2u);
    EXPECT_EQ(general.RegResult, 0);

    // A key that is absent sets RegResult nonzero and creates no value.
    general.RegWriteDword(QStringLiteral("HKEY_LOCAL_MACHINE\\SYSTEM\\NoSuchKey"), QStringLiteral("Start"), 2);
    EXPECT_NE(general.RegResult, 0);
    EXPECT_FALSE(registry.dword(0x80000002u, QStringLiteral("SYSTEM\\NoSuchKey"), QStringLiteral("Start"), value));

    const QByteArray before = t.read(QStringLiteral("registry.dat"));
    general.RegWriteDword(QStringLiteral("HKEY_Local_Machine\\") + messenger, QStringLiteral("Start"), 4);
    // A root that fails to match resolves to 0, and registry.dat stays the same byte for byte.
    EXPECT_EQ(t.read(QStringLiteral("registry.dat")), before) << "root 0 writes nothing";
}

TEST_F(EngineBasics, ErrorLogAppendsDatedLinesInCallOrder)
{
    // Each line is "[date - hh:mm:ss] " plus the text and CRLF, appended in call order as Latin-1
    // bytes.
    t.clock->time = QDateTime(QDate(2026, 3, 4), QTime(9, 8, 7));
    Module1& m1 = t.program().module1();
    m1.WriteErrorLog(QStringLiteral("[MESS] first"));
    m1.WriteErrorLog(QStringLiteral("[MESS] second"));
    const QString stamp = "[" + m1.DateText() + " - 09:08:07] ";
    EXPECT_EQ(t.read(QStringLiteral("errorlog.log")),
              (stamp + "[MESS] first\r\n" + stamp + "[MESS] second\r\n").toLatin1());
}

TEST_F(EngineBasics, AnUnwritableErrorLogLosesTheLineButNotTheProgram)
{
    // A folder at the log's path makes the write fail. An end count of 0 shows the failure did not
    // end the program.
    QDir().mkdir(t.path(QStringLiteral("errorlog.log"))); // a folder where the log should be
    t.program().module1().WriteErrorLog(QStringLiteral("[BOOT] lost"));
    EXPECT_EQ(t.end->count, 0);
}

TEST_F(EngineBasics, FileNumbersDifferForFilesOpenAtOnce)
{
    Module1& m1 = t.program().module1();
    // Two numbers taken without closing anything in between must differ and be positive.
    m1.GetFreeFileNumber();
    const auto first = m1.FileNum;
    m1.GetFreeFileNumber();
    EXPECT_NE(first, m1.FileNum);
    EXPECT_GT(m1.FileNum, 0);
}
