// The hosts-file tab on the real main window, against real files.
#include "assistants/frmOptions.h"
#include "assistants/frmWizard.h"
#include "console/mainform.h"
#include "console/program.h"
#include "groups/locatehost.h"
#include "platform/namecache.h"
#include "tests/support/smalldisk.h"
#include "tests/support/testprogram.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTextCursor>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

using namespace corvane;
using namespace corvane::test;

// Each test gets a started TestProgram with the STARTUP setting "0", and the Options path label
// pointing at a "hosts" file in the program's folder that the test writes or leaves absent.
class HostsTab : public ::testing::Test {
protected:
    // The setting is given before start(). The path is set on the Options label because Load reads
    // its path from there, as the test that changes Label2 before clicking Load shows.
    void SetUp() override
    {
        t.setSetting(QStringLiteral("STARTUP"), QStringLiteral("0"));
        t.start();
        hosts = t.path(QStringLiteral("hosts"));
        t.options().Label2->setText(hosts);
    }
    forms::mainform& m() { return t.main(); }
    // Sends the key straight to the text box, whatever has focus. The default Right arrow changes
    // no text, yet the tab counts it as an edit.
    void press(Qt::Key key = Qt::Key_Right, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QKeyEvent event(QEvent::KeyPress, key, modifiers);
        QApplication::sendEvent(m().tab3Text1, &event);
    }
    // Load, Close, Save, Refresh Host, and whether the box can be edited.
    std::string state()
    {
        // One '0' or '1' per widget. For example, after a Load and one key the result is "01101":
        // Load off; Close, Save and the box on; Refresh off.
        std::string s;
        for (QWidget* w : std::initializer_list<QWidget*>{m().tab3butbrowse, m().tab3butClose, m().tab3butsave,
                                                          m().tab3butreload, m().tab3Text1})
            s += w->isEnabled() ? '1' : '0';
        return s;
    }
    TestProgram t;
    QString hosts;
};

namespace {

// A POSIX ACL as the system stores it (version 2; tag, rights, id): the owner and user 4242 may
// write the file, the group (and the mask) only read it, others nothing.
const QByteArray acl = QByteArray::fromHex("02000000"
                                           "01000600ffffffff"
                                           "0200060092100000"
                                           "04000400ffffffff"
                                           "10000400ffffffff"
                                           "20000000ffffffff");

// The buffer is 256 bytes and is cut to the size getxattr returns. A missing attribute, or a value
// too long for the buffer (ERANGE), gives an empty array.
QByteArray attribute(const QString& path, const char* name)
{
    QByteArray value(256, '\0');
    const ssize_t size = ::getxattr(QFile::encodeName(path).constData(), name, value.data(), value.size());
    return size < 0 ? QByteArray() : value.left(size);
}

} // namespace

// The whole cycle: before a Load only Load works, a key enables Save, a save swaps Save for
// Refresh Host, and Refresh turns itself off after one call to the name cache.
TEST_F(HostsTab, ButtonsFollowLoadKeySaveRefreshCloseAndTabSwitch)
{
    t.write(QStringLiteral("hosts"), "a\nb\n");
    EXPECT_EQ(state(), "10000");
    m().tab3butbrowse->click();
    EXPECT_EQ(state(), "01001");
    // The file's LF ends are shown as CRLF in the box.
    EXPECT_EQ(m().tab3Text1->text(), "a\r\nb\r\n");
    EXPECT_EQ(m().tab3pathlbl->text(), hosts);
    press();
    EXPECT_EQ(state(), "01101") << "an arrow key counts as an edit";
    m().tab3butsave->click();
    EXPECT_EQ(state(), "01011");
    EXPECT_TRUE(m().tab3lbl1->text().startsWith("Important: Your new changes will not be LIVE"));
    EXPECT_EQ(m().panelText(1), "Status: Hosts file Saved");

    m().tab3butClose->click();
    EXPECT_EQ(state(), "10010") << "Close leaves Refresh Host as the save left it";
    EXPECT_EQ(m().tab3Text1->text(), "Click Load...");
    EXPECT_EQ(m().tab3pathlbl->text(), "/");
    m().tab3butbrowse->click();
    // The hosts tab is index 2, so index 3 leaves it. With no edit, leaving closes the file
    // without a box.
    m().SSTab1->setCurrentIndex(3);
    EXPECT_EQ(state(), "10010") << "leaving the tab closes the file";
    EXPECT_EQ(m().tab3pathlbl->text(), "/");

    m().tab3butreload->click();
    EXPECT_EQ(t.nameCache->count, 1);
    EXPECT_EQ(state(), "10000");
    EXPECT_TRUE(m().tab3lbl1->text().isEmpty());
    EXPECT_EQ(m().panelText(1),
              "Status: The network table on this machine has been Refreshed with the new information");
}

// Typed entries go only after a Yes, however the file is left: its Close, another tab, the wizard
// (which turns the main window to the first tab). A key that changed nothing, or a save, leaves
// nothing to ask about.
TEST_F(HostsTab, EditsAreDroppedOnlyAfterTheOperatorSaysSo)
{
    // Edits are kept only for a Typed edit answered No. Arrow-only and saved edits close without a
    // box.
    enum Leave { Close, OtherTab, Wizard };
    enum Edit { ArrowOnly, Typed, TypedAndSaved };
    const struct {
        Leave leave;
        Edit edit;
        MsgAnswer answer;
        bool kept;
    } cases[] = {
        {Close, Typed, MsgAnswer::No, true},      {Close, Typed, MsgAnswer::Yes, false},
        {Close, ArrowOnly, MsgAnswer::No, false}, {Close, TypedAndSaved, MsgAnswer::No, false},
        {OtherTab, Typed, MsgAnswer::No, true},   {OtherTab, Typed, MsgAnswer::Yes, false},
        {Wizard, Typed, MsgAnswer::No, true},
    };
    const QString typed = QStringLiteral("a\r\n10.0.0.7 pc7\r\n");
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "leave " << c.leave << ", edit " << c.edit);
        t.write(QStringLiteral("hosts"), "a\n");
        m().SSTab1->setCurrentIndex(2);
        m().tab3butbrowse->click();
        if (c.edit != ArrowOnly)
            m().tab3Text1->setText(typed);
        press();
        if (c.edit == TypedAndSaved)
            m().tab3butsave->click();
        // Earlier boxes are cleared and the answer is queued before leaving, so the one box a
        // leave may show takes it.
        t.dialogs->shown.clear();
        t.dialogs->answer(c.answer);
        if (c.leave == Close)
            m().tab3butClose->click();
        else if (c.leave == OtherTab)
            m().SSTab1->setCurrentIndex(1);
        else
            m().mnuWizard->trigger();

        if (c.edit == Typed) {
            ASSERT_EQ(t.dialogs->shown.size(), 1u);
            EXPECT_EQ(t.dialogs->last()->text, "Close the hosts file without saving your changes?");
            EXPECT_EQ(t.dialogs->last()->title, "Corvane - Information:");
            EXPECT_EQ(t.dialogs->last()->buttons, MsgButtons::YesNo);
        } else {
            EXPECT_TRUE(t.dialogs->shown.empty());
        }
        // An answer no box used, such as the No of an arrow-only case, must not carry into the
        // next case.
        t.dialogs->answers.clear();
        EXPECT_EQ(m().tab3Text1->text(), c.kept ? typed : "Click Load...");
        // Kept edits stay at "01101". A saved file closes with Refresh on ("10010"). Anything else
        // closes to "10000".
        EXPECT_EQ(state(), c.kept ? "01101" : c.edit == TypedAndSaved ? "10010" : "10000");
        if (c.leave != Close) {
            EXPECT_EQ(m().SSTab1->currentIndex(), c.kept ? 2 : 1) << "kept edits keep their tab";
        }
        // A kept edit must also have stopped the wizard from opening. The Yes then closes the tab
        // so that the next case starts from a closed file.
        if (c.kept) {
            EXPECT_FALSE(t.program().frmWizard().isVisible());
            t.dialogs->answer(MsgAnswer::Yes);
            m().tab3butClose->click();
        }
        // Refresh turns itself off when clicked. Each case then begins with Refresh off, which the
        // "10000" expectation relies on.
        if (m().tab3butreload->isEnabled())
            m().tab3butreload->click();
    }
}

TEST_F(HostsTab, SaveKeepsTheLineEndsAndOneFinalBreak)
{
    // Line ends stay as the file had them, a missing final break is added, trailing blank lines
    // shrink to one break, and bytes above 0x7F pass through unchanged.
    const std::pair<QByteArray, QByteArray> cases[] = {
        {"127.0.0.1 localhost\n10.0.0.7 pc7\n", "127.0.0.1 localhost\n10.0.0.7 pc7\n"},
        {"a\r\nb\r\n", "a\r\nb\r\n"},
        {"a\nb", "a\nb\n"},
        {"a\n\n\n", "a\n"},
        // Every other byte stays itself: A0 is a no-break space, and the second byte of the UTF-8 "à".
        {"10.0.0.8 caf\xc3\xa0\xa0\x81\x9d\r\n", "10.0.0.8 caf\xc3\xa0\xa0\x81\x9d\r\n"},
    };
    for (const auto& [before, after] : cases) {
        t.write(QStringLiteral("hosts"), before);
        // The save must keep these modes: owner read/write, group read.
        QFile::setPermissions(hosts, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
        // The ACL the user guide has the operator set, and an attribute of the operator's own; a file
        // system without them is saved without them.
        const QByteArray encoded = QFile::encodeName(hosts);
        const bool attributes =
            ::setxattr(encoded.constData(), "system.posix_acl_access", acl.constData(), acl.size(), 0) == 0 &&
            ::setxattr(encoded.constData(), "user.corvane", "kept", 4, 0) == 0;
        const bool root = ::geteuid() == 0; // only root can give the file away, and must keep its owner
        if (root) {
            // Root gives the file away so that the save must restore an owner that is not its own.
            ASSERT_EQ(::chown(QFile::encodeName(hosts).constData(), 4242, 4343), 0);
        }
        // The second round loads what the first saved. A save that changed the text would show in
        // round 0 and stay wrong in round 1.
        for (int round = 0; round < 2; ++round) {
            m().tab3butbrowse->click();
            press();
            m().tab3butsave->click();
            m().tab3butClose->click();
            EXPECT_EQ(t.read(QStringLiteral("hosts")), after) << before.toStdString() << " round " << round;
        }
        const QFileInfo info(hosts);
        // Qt's ReadUser and WriteUser follow the running user, who may or may not own the file
        // after the chown, so they are masked out.
        EXPECT_EQ(info.permissions() & ~(QFile::ReadUser | QFile::WriteUser),
                  QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
        if (attributes) {
            EXPECT_EQ(attribute(hosts, "system.posix_acl_access"), acl);
            EXPECT_EQ(attribute(hosts, "user.corvane"), "kept");
        }
        if (root) {
            EXPECT_EQ(std::make_pair(info.ownerId(), info.groupId()), std::make_pair(4242u, 4343u));
        }
    }
}

// Three failures are checked. A Load with no file opens Options. A save onto a folder keeps the
// typed text and Save and names the path and Options. A failed Refresh quotes the cache's failure
// and stays enabled.
TEST_F(HostsTab, FailuresKeepTheTextAndSayWhatToDo)
{
    m().tab3butbrowse->click();
    EXPECT_EQ(t.dialogs->last()->text, "Cannot Locate Hosts file.  Please check the default Path in Options.  Or "
                                       "the file maybe missing or currupt.  Please see your systems administrator.");
    EXPECT_TRUE(t.options().isVisible());
    EXPECT_EQ(state(), "10000");

    t.write(QStringLiteral("hosts"), "a\n");
    m().tab3butbrowse->click();
    m().tab3Text1->setText("a\r\nnew entry\r\n");
    press();
    // The file goes; a folder of its name cannot be written over.
    QFile::remove(hosts);
    QDir().mkdir(hosts);
    m().tab3butsave->click();
    EXPECT_TRUE(t.dialogs->last()->text.contains(hosts));
    EXPECT_TRUE(t.dialogs->last()->text.contains("Options"));
    EXPECT_EQ(state(), "01101");
    EXPECT_EQ(m().tab3Text1->text(), "a\r\nnew entry\r\n");

    QDir().rmdir(hosts);
    // Once the folder is gone, the same Save succeeds, and the box's CRLF ends are written as the
    // file's LF.
    m().tab3butsave->click();
    EXPECT_EQ(t.read(QStringLiteral("hosts")), "a\nnew entry\n");
    t.nameCache->answer = INameCache::Refresh::Failed;
    m().tab3butreload->click();
    EXPECT_TRUE(t.dialogs->last()->text.contains(t.nameCache->failure));
    EXPECT_TRUE(m().tab3butreload->isEnabled()) << "a refresh that could not start can be tried again";
}

// Shift+Enter at position 1 splits "ab" into "a" and "b". The save's note must then not move the
// frames, the Refresh button or the box.
TEST_F(HostsTab, ShiftEnterIsALineBreakAndTheLayoutStaysAsItIs)
{
    t.write(QStringLiteral("hosts"), "ab\n");
    m().show();
    m().SSTab1->setCurrentIndex(2);
    // Timer1's interval is cut to 5 ms before the test waits for the panel to read "Status: Idle"
    // and then records the layout.
    m().Timer1->setInterval(5);
    m().tab3butbrowse->click();
    EXPECT_TRUE(waitFor([&] { return m().panelText(1) == "Status: Idle"; }));
    const auto layout = [&] {
        QList<QRect> places;
        for (QWidget* w : std::initializer_list<QWidget*>{m().tab3frame3, m().tab3frame2, m().tab3frame1,
                                                          m().tab3butreload, m().tab3Text1})
            places << w->geometry();
        return places;
    };
    const QList<QRect> loaded = layout();
    QTextCursor cursor = m().tab3Text1->textCursor();
    cursor.setPosition(1);
    m().tab3Text1->setTextCursor(cursor);
    press(Qt::Key_Return, Qt::ShiftModifier);
    m().tab3butsave->click();
    // The layout follows the note's text in more than one round of events, until the note has the
    // height its text needs.
    QLabel* note = m().tab3lbl1;
    EXPECT_TRUE(waitFor([&] { return note->height() >= note->heightForWidth(note->width()); }));
    EXPECT_EQ(t.read(QStringLiteral("hosts")), "a\nb\n");
    EXPECT_EQ(layout(), loaded) << "the note fits the column as it is";
    EXPECT_LT(m().tab3lbl1->geometry().bottom(), m().tab3butreload->geometry().top())
        << "the note asks for a click on Refresh Host below it";
}

TEST_F(HostsTab, OnlyARegularFileOfAHostsFileSizeLoads)
{
    const QString fifo = t.path(QStringLiteral("fifo"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0644), 0);
    QFile large(hosts);
    // One byte over 16 MB, so the size alone refuses it.
    ASSERT_TRUE(large.open(QIODevice::WriteOnly) && large.resize(16 * 1024 * 1024 + 1)); // sparse: no disk used
    large.close();
    const std::pair<QString, const char*> cases[] = {
        {fifo, "Cannot Locate Hosts file."},
        {QStringLiteral("/dev/zero"), "Cannot Locate Hosts file."},
        {hosts, " is larger than 16 MB"},
    };
    // Each path goes first through LocateHostsFile and then through Load by way of the Options
    // label. Every refusal leaves the tab closed at "10000".
    for (const auto& [path, box] : cases) {
        t.program().module1().HostsPath = path;
        t.program().locateHost().LocateHostsFile(); // neither waits for a writer nor reads for ever
        t.options().Label2->setText(path);
        m().tab3butbrowse->click();
        EXPECT_TRUE(t.dialogs->last()->text.contains(box)) << path.toStdString();
        EXPECT_EQ(state(), "10000");
    }
}

// How each way of saving keeps the file whole is the file unit's to show (test_files); here the box
// names what helps.
TEST_F(HostsTab, AFailedSaveNamesWhatHelps)
{
    // Both rounds mount a tmpfs, which takes root.
    if (::geteuid() != 0)
        GTEST_SKIP() << "mounting a file system takes root";
    const QByteArray old = "127.0.0.1 localhost\n";
    // The hosts file's disk is full, or the file is mounted read-only over its folder's entry.
    for (const auto& [mountPoint, advice] :
         {std::pair{false, "free some space"}, std::pair{true, "It is mounted read-only over its folder"}}) {
        SmallDisk disk(t.path(QStringLiteral("disk")));
        if (!disk.mounted())
            GTEST_SKIP() << "no tmpfs to mount";
        const QString source = disk.path() + QStringLiteral("/hosts");
        t.write(QStringLiteral("disk/hosts"), old);
        t.write(QStringLiteral("hosts"), "");
        // The bind is made only in the mount round. In the other round the left side of the ||
        // passes without binding.
        ASSERT_TRUE(!mountPoint || disk.bind(source, hosts, true));
        if (!mountPoint)
            disk.fill();
        t.options().Label2->setText(mountPoint ? hosts : source);
        m().tab3butbrowse->click();
        // The 8000 extra bytes make the new text longer than the old one, so it cannot fit on the
        // filled disk.
        m().tab3Text1->setText(QString::fromLatin1(old) + QString(8000, QLatin1Char('x')));
        press();
        m().tab3butsave->click();
        EXPECT_TRUE(t.dialogs->last()->text.contains("It is left as it was")) << advice;
        EXPECT_TRUE(t.dialogs->last()->text.contains(advice)) << t.dialogs->last()->text.toStdString();
        EXPECT_TRUE(m().tab3butsave->isEnabled()) << "a failed save can be tried again";
        m().tab3butClose->click();
    }
}

namespace {

// The system's name cache, as if nscd ran here; its flush command is a stand-in on PATH.
class StandInNscd : public LinuxNameCache {
protected:
    // "nscd" is found through PATH, so the script that bin.add writes under that name is what
    // runs.
    QStringList flushCommand() const override { return {"nscd", "-i", "hosts"}; }
};

} // namespace

// A failing flush leaves its stderr words in the box and Refresh enabled. A flush that exits 0 is
// taken as a refresh, with no box.
TEST(HostsRefresh, ARefusedFlushIsShownWithItsWordsAndOnlyARunOneIsRefreshed)
{
    const StandInPrograms bin;
    TestProgram t;
    // The cache goes in through t.pending before start(). t.nameCache is nulled, and results are
    // read only from boxes and the panel.
    t.pending.nameCache = std::make_unique<StandInNscd>();
    t.nameCache = nullptr;
    t.setSetting(QStringLiteral("STARTUP"), QStringLiteral("0"));
    t.start();
    forms::mainform& m = t.main();
    // Refresh starts disabled without a save, so it is enabled by hand.
    m.tab3butreload->setEnabled(true);

    // Writes one line to stderr and exits 1. The box must quote it after "nscd: ".
    bin.add("nscd", "echo 'Only root is allowed to use this option!' >&2\nexit 1\n");
    m.tab3butreload->click();
    ASSERT_FALSE(t.dialogs->shown.empty());
    EXPECT_TRUE(t.dialogs->last()->text.startsWith("The network name table on this computer could not be refreshed "
                                                   "(nscd: Only root is allowed to use this option!)"))
        << t.dialogs->last()->text.toStdString();
    EXPECT_TRUE(m.tab3butreload->isEnabled());
    EXPECT_FALSE(m.panelText(1).contains("Refreshed"));

    // Exits 0 only when given exactly "-i hosts", and 2 otherwise, so a success also proves the
    // arguments flushCommand gives.
    bin.add("nscd", "[ \"$*\" = '-i hosts' ] || exit 2\n");
    t.dialogs->shown.clear();
    m.tab3butreload->click();
    EXPECT_TRUE(t.dialogs->shown.empty());
    EXPECT_FALSE(m.tab3butreload->isEnabled());
    EXPECT_EQ(m.panelText(1), "Status: The network table on this machine has been Refreshed with the new information");
}
