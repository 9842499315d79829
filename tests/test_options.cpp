// The options dialog's own handlers: OK with its alias warning and prefix check, Delete Log, the
// logging and prefix options, and the hosts-file list.
#include "assistants/frmOptions.h"
#include "console/mainform.h"
#include "tests/support/smalldisk.h"
#include "tests/support/testprogram.h"

#include <QApplication>
#include <QFileInfo>
#include <QMouseEvent>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>

using namespace corvane;
using namespace corvane::test;

namespace {

const QString kAliasWarning = QStringLiteral(
    "You have chosen to alter your sending alias name.  Some client terminals that have been upgraded from Windows "
    "NT4/98/ME may NOT RECEIVE your messages sent if you change your alias from its default.  If your clients fail "
    "to RECEIVE your messages then PLEASE click the reset to default name button.");
const QString kPrefixRefused = QStringLiteral(
    "Prefix Entered has an Invalid Name (contains: '/\\[]:;|<>+=,?*).  Please enter a different prefix.");
// The operator's double click on the folder list's row of that folder.
void doubleClick(FolderListBox* list, const QString& folder)
{
    // ASSERT_NE in a void helper returns only from this helper, so the calling case goes on; the
    // message names the folder that had no row.
    QTreeWidgetItem* row = list->row(folder);
    ASSERT_NE(row, nullptr) << folder.toStdString();
    // The row must be in view first: visualItemRect gives viewport coordinates, and a row scrolled
    // out of view would put the click outside the viewport.
    list->scrollToItem(row);
    const QPoint at = list->visualItemRect(row).center();
    // Press, release, double click, release is the sequence a real double click delivers, so the
    // list handles the double-click event as it would handle the operator's.
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                                    QEvent::MouseButtonRelease}) {
        // The buttons argument is the button state after the event: a release leaves no button
        // held, while press and double click hold the left button.
        QMouseEvent event(type, at, list->viewport()->mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(list->viewport(), &event);
    }
}

// One box comes per click of Delete Log, so the case answered No and then Yes expects this text
// twice.
const QString kDeleteQuestion = QStringLiteral("Are you sure you want to erase the Sent Messages Log file?");

// One row of the table test: name labels failures through SCOPED_TRACE, service is written as the
// SERVICE setting before start, and boxes lists the texts of the boxes act must bring, in order.
struct Case {
    const char* name;
    const char* service;
    std::function<void(TestProgram&, forms::frmOptions&)> act; // acts and checks the files and controls
    QStringList boxes;
};

} // namespace

TEST(Options, HandlersDoWhatTheirControlsSay)
{
    const Case cases[] = {
        {"Messenger, the alias as Reset puts it",
         "MESSENGER",
         [](auto& t, auto& o) {
             // OK with the alias as the dialog opened with it writes it back unchanged, as
             // LABHOST, and no box is shown.
             o.optOKbut->click();
             EXPECT_TRUE(t.read("Corvane.ini").contains("ALIAS=LABHOST\r\n"));
         },
         {}},
        {"Messenger, another alias",
         "MESSENGER",
         [](auto& t, auto& o) {
             // Under Messenger a changed alias is still saved; the warning box only informs.
             o.txtAlias->setText("Helpdesk");
             o.optOKbut->click();
             EXPECT_TRUE(t.read("Corvane.ini").contains("ALIAS=Helpdesk\r\n"));
         },
         {kAliasWarning}},
        {"an empty alias, a new template",
         "NUVOCLIENT",
         [](auto& t, auto& o) {
             // An emptied alias is saved as the program's default name, not as an empty value, and
             // under the Nuvo service no warning comes.
             o.txtAlias->clear();
             // The template is written to template.dat with a trailing CRLF and also replaces the
             // main window's message text.
             o.txtTemplate->setText("Call 555");
             o.optOKbut->click();
             EXPECT_TRUE(t.read("Corvane.ini").contains("ALIAS=Corvane Message Centre\r\n"));
             EXPECT_EQ(t.read("template.dat"), "Call 555\r\n");
             EXPECT_EQ(t.main().messtext->text(), "Call 555");
         },
         {}},
        {"a refused prefix keeps the settings file",
         "NUVOCLIENT",
         [](auto& t, auto& o) {
             // A prefix that fails the check must leave the settings file byte for byte as it was,
             // yet the dialog still closes.
             const QByteArray before = t.read("Corvane.ini");
             selectOption(o.optPrefixON);
             o.txtPrefix->setText("LAB ");
             o.optOKbut->click();
             EXPECT_EQ(t.read("Corvane.ini"), before);
             EXPECT_FALSE(o.isVisible());
         },
         {kPrefixRefused}},
        {"the prefix and log options act at once",
         "NUVOCLIENT",
         [](auto& t, auto& o) {
             // The option buttons take effect as soon as they are selected, before any OK.
             selectOption(o.optPrefixON);
             selectOption(o.optLogMsgOFF);
             EXPECT_TRUE(o.txtPrefix->isEnabled() && o.Label3->isEnabled());
             // Packs both flags into one number, prefix times 10 plus logging: prefix on and
             // logging off give 1*10+0 = 10, and the reverse below gives 0*10+1 = 1.
             EXPECT_EQ(t.program().module1().PrefixEnabled * 10 + t.program().module1().LogMessages, 10);
             selectOption(o.optPrefixOFF);
             selectOption(o.optLogMsgON);
             EXPECT_FALSE(o.txtPrefix->isEnabled() || o.Label3->isEnabled());
             EXPECT_EQ(t.program().module1().PrefixEnabled * 10 + t.program().module1().LogMessages, 1);
         },
         {}},
        {"Delete Log answered No, then Yes",
         "NUVOCLIENT",
         [](auto& t, auto& o) {
             // The log is given content, so that the No answer can be seen to keep it.
             t.write("Logs/sent.Log", "\r\n[LOG_BEGIN]\r\n");
             t.dialogs->answer(MsgAnswer::No);
             o.butDeleteMsgLog->click();
             EXPECT_EQ(t.read("Logs/sent.Log"), "\r\n[LOG_BEGIN]\r\n");
             // Yes empties the log but keeps the file: it must still exist and read as empty.
             t.dialogs->answer(MsgAnswer::Yes);
             o.butDeleteMsgLog->click();
             EXPECT_TRUE(QFile::exists(t.path("Logs/sent.Log")) && t.read("Logs/sent.Log").isEmpty());
         },
         {kDeleteQuestion, kDeleteQuestion}},
        {"the folder list opens a folder and its parent; the file list follows; the path names a file",
         "NUVOCLIENT",
         [](auto& t, auto& o) {
             // An empty file named hosts in Logs gives the file list something to choose.
             t.write("Logs/hosts", "");
             o.Dir1->setPath(t.folder());
             doubleClick(o.Dir1, t.path("Logs"));
             EXPECT_EQ(o.Dir1->path(), t.path("Logs"));
             EXPECT_EQ(o.File1->path(), t.path("Logs"));
             ASSERT_TRUE(o.File1->selectFile("hosts"));
             // The signal is emitted directly because selectFile does not click; a second click
             // after the selection is cleared must still leave Label2 naming the hosts file.
             emit o.File1->itemClicked(o.File1->currentItem());
             o.File1->clearSelection();
             emit o.File1->itemClicked(o.File1->currentItem());
             EXPECT_EQ(o.Label2->text(), t.path("Logs/hosts"));

             // The folder above the program folder, reached through the folder list's own double
             // click.
             const QString above = QFileInfo(t.folder()).absolutePath();
             doubleClick(o.Dir1, above);
             EXPECT_EQ(o.Dir1->path(), above);
             EXPECT_EQ(o.File1->path(), above);
             EXPECT_EQ(o.Label2->text(), t.path("Logs/hosts")) << "only a file chosen changes the path";
         },
         {}},
    };
    // Each case gets a fresh program, so settings and files written by one case never reach the
    // next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestProgram t;
        t.setSetting("STARTUP", "0");
        t.setSetting("SERVICE", c.service);
        t.start();
        t.options().show();
        // Boxes from startup and from showing the dialog are dropped, so the comparison below sees
        // only what act brought.
        t.dialogs->shown.clear();
        c.act(t, t.options());
        EXPECT_EQ(t.dialogs->texts(), c.boxes);
    }
}

// A program folder the user may not write (installed by root): OK and Exit show the settings file's
// box with the system's reason, and what the operator set stays in the windows. Exit ends where the
// file already holds the settings, or where the operator chooses to lose them.
TEST(Options, AReadOnlyProgramFolderLosesNothingTyped)
{
    TestProgram t;
    t.setSetting("STARTUP", "0");
    t.setSetting("ALIAS", "LABHOST");
    t.start();
    forms::mainform& main = t.main();
    forms::frmOptions& o = t.options();
    const QByteArray before = t.read("Corvane.ini");
    // Every check below needs the writes to fail, so the test is skipped where the folder cannot
    // be made read-only.
    const ReadOnlyFolder readOnly(t.folder());
    if (!readOnly.made())
        GTEST_SKIP() << "the program folder cannot be made read-only here";
    // The box text up to the colon after the path; the system's reason follows it, so
    // refusedWithReason also requires at least one character after this prefix.
    const QString refused =
        "The Corvane.ini file is Invalid or Corrupt.  Please re-install Corvane\r\n\r\n" + t.path("Corvane.ini") + ": ";
    const auto refusedWithReason = [&](const QString& text) {
        return text.startsWith(refused) && text.size() > refused.size();
    };

    // Nothing changed: the file holds what Exit would write, and the program ends.
    main.Exit_Click();
    // Only the second of the two boxes is checked, for the refused write; end records one call,
    // with EXIT_FAILURE.
    ASSERT_EQ(t.dialogs->texts().size(), 2);
    EXPECT_TRUE(refusedWithReason(t.dialogs->texts()[1])) << t.dialogs->texts()[1].toStdString();
    EXPECT_EQ(t.end->count, 1);
    EXPECT_EQ(t.end->status, EXIT_FAILURE);

    // Reopened from the menu after the recorded end; the typed values go into the controls.
    main.menuOptions_Click();
    o.txtAlias->setText("Helpdesk");
    o.txtTemplate->setText("Call 4711");
    t.dialogs->shown.clear();
    // OK cannot write the file, so its box shows once and the dialog stays open with the typed
    // text.
    o.optOKbut->click();
    ASSERT_EQ(t.dialogs->texts().size(), 1);
    EXPECT_TRUE(refusedWithReason(t.dialogs->texts()[0])) << t.dialogs->texts()[0].toStdString();
    EXPECT_TRUE(o.isVisible()) << "the settings stay in the window for another OK";
    EXPECT_EQ(o.txtAlias->text(), "Helpdesk");
    EXPECT_EQ(o.txtTemplate->text(), "Call 4711");

    // Exit would lose them: only the operator's Yes ends the program.
    for (const MsgAnswer answer : {MsgAnswer::No, MsgAnswer::Yes}) {
        t.dialogs->shown.clear();
        t.dialogs->answer(MsgAnswer::Yes);
        t.dialogs->answer(MsgAnswer::Ok);
        t.dialogs->answer(answer);
        main.Exit_Click();
        ASSERT_EQ(t.dialogs->texts().size(), 3);
        EXPECT_TRUE(refusedWithReason(t.dialogs->texts()[1]));
        EXPECT_EQ(t.dialogs->texts()[2],
                  "The changed settings could not be saved.  Quit Corvane anyway, and lose them?");
        EXPECT_EQ(t.end->count, answer == MsgAnswer::Yes ? 2 : 1);
    }
    // After both rounds the typed values are still in the controls and the settings file holds its
    // earlier bytes.
    EXPECT_EQ(o.txtAlias->text(), "Helpdesk");
    EXPECT_EQ(t.read("Corvane.ini"), before);
}
