// The settings file and the template: read by position, written back whole, never lost.
#include "assistants/frmOptions.h"
#include "assistants/frmSchedule.h"
#include "assistants/frmWizard.h"
#include "console/mainform.h"
#include "console/program.h"
#include "engine/textfile.h"
#include "tests/support/testprogram.h"

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace corvane;
using namespace corvane::test;

namespace {

// The twenty-one lines of a complete settings file, in the order the reader takes them. The tests
// below change them by index: 1 is PREFIXSTATUS, 2 PREFIX, 3 LOGMSGS, 6 ALIAS, 7 SENDASIP, 9 PORT,
// 10 WIN_TITLE and 14 WIN_TIMEOUTMIN. Moving a line here moves every lines[n] in those tests.
QStringList defaults()
{
    return {"HOSTPATH=/etc/hosts",
            "PREFIXSTATUS=0",
            "PREFIX=NONE",
            "LOGMSGS=1",
            "DOMAIN_ENABLE=0",
            "STARTUP=0",
            "ALIAS=Ops Desk",
            "SENDASIP=NO",
            "SERVICE=NUVOCLIENT",
            "PORT=9125",
            "WIN_TITLE=IT Notice",
            "WIN_SHOWDATE=YES",
            "WIN_SHOWTIME=NO",
            "WIN_TIMEOUT=NO",
            "WIN_TIMEOUTMIN=5",
            "ENABLE_CPUTARGET=YES",
            "ENABLE_GROUPTARGET=YES",
            "ENABLE_GROUPMANAGE=YES",
            "ENABLE_HOSTMANAGE=YES",
            "ENABLE_FROM=YES",
            "ERRORLOG=YES"};
}

} // namespace

// Each test gets a fresh fixture. Settings lines must be written before start(), because start()
// is where they are read.
class Settings : public ::testing::Test {
protected:
    // Starts the program on these settings lines and leaves it through Exit, answering Yes.
    QByteArray roundTrip(const QStringList& lines)
    {
        t.writeSettings(lines);
        t.start();
        // The Yes is queued before the click because the box it answers comes up inside
        // Exit_Click. With nothing queued, the exit would not go on to write the file back.
        t.dialogs->answer(MsgAnswer::Yes);
        t.main().Exit_Click();
        // The file is read back after the exit, so the result is what the writer produced from the
        // values read at start.
        return t.read(QStringLiteral("Corvane.ini"));
    }
    TestProgram t;
};

TEST_F(Settings, AFileWrittenBackUnchangedKeepsEveryByte)
{
    // Both sides end every line with CRLF. The file must come back as the same 21 lines in the
    // same order, with no extra line and no other line end.
    EXPECT_EQ(roundTrip(defaults()), crlfLines(defaults()));
    // Exit_Click ends the program exactly once.
    EXPECT_EQ(t.end->count, 1);
    // The box filter looks for the file's name, so other boxes do not count here.
    EXPECT_TRUE(t.dialogs->texts().filter("Corvane.ini").isEmpty()) << "a good file gives no box";
}

TEST_F(Settings, LinesAreReadByPositionNotByKey)
{
    QStringList lines = defaults();
    // The first two characters of every key become "XX", so the reader can only find the values by
    // line position.
    for (QString& line : lines)
        line.replace(0, 2, "XX");  // every key misspelt
    // Only "Front" is read, because the value stops at the second "=". The reader's own default is
    // not used.
    lines[6] = "XLIAS=Front=Desk"; // the value ends at a second "="
    // "yes" in lower case is kept as written, not turned into YES.
    lines[7] = "XXNDASIP=yes";     // a value neither YES nor NO is taken as it stands
    lines[9] = "XXRT=4242";
    t.writeSettings(lines);
    t.start();
    Module1& m1 = t.program().module1();
    EXPECT_EQ(m1.AliasName, "Front");
    EXPECT_EQ(m1.SendAsIP, "yes");
    EXPECT_EQ(m1.ClientPort, 4242);
    EXPECT_EQ(m1.ServiceName, "NUVOCLIENT");
    // The read value also reaches the options form's alias box.
    EXPECT_EQ(t.options().txtAlias->text(), "Front");

    t.dialogs->answer(MsgAnswer::Yes);
    t.main().Exit_Click();
    const QStringList written = splitTextLines(t.read(QStringLiteral("Corvane.ini")));
    // Exactly 21 lines are written back, one per position.
    ASSERT_EQ(written.size(), 21);
    EXPECT_EQ(written[6], "ALIAS=Front");
    EXPECT_EQ(written[7], "SENDASIP=yes");
    // The misspelt key read at start comes back under its proper name.
    EXPECT_EQ(written[8], "SERVICE=NUVOCLIENT") << "the writer always writes its own keys";
}

TEST_F(Settings, LinesPastTheTwentyFirstAreReadAndDroppedAtTheNextWrite)
{
    QStringList lines = defaults();
    // Nineteen extra lines, numbered 21 to 39, follow the twenty-one known ones.
    for (int i = 21; i < 40; ++i)
        lines << QStringLiteral("EXTRA%1=value").arg(i);
    // After one read and one write, only the twenty-one known lines remain, byte for byte.
    EXPECT_EQ(roundTrip(lines), crlfLines(defaults()));
}

TEST_F(Settings, APrefixWithARefusedCharacterLeavesTheFileAsItWas)
{
    QStringList lines = defaults();
    // The prefix is only checked and written while PREFIXSTATUS is 1.
    lines[1] = "PREFIXSTATUS=1";
    lines[2] = "PREFIX=LAB-";
    t.writeSettings(lines);
    t.start();
    // This snapshot is taken after start, so it also shows that starting alone does not rewrite
    // the file.
    const QByteArray before = t.read(QStringLiteral("Corvane.ini"));
    // Each of these characters, the space included, is tried on its own after "LAB".
    for (const QChar c : QStringLiteral("*'\" /\\[]:;|<>+=,?")) {
        t.options().txtPrefix->setText(QStringLiteral("LAB") + c);
        // The shown list is cleared on every pass, so the size check below counts only this
        // character's box.
        t.dialogs->shown.clear();
        t.program().module1().SaveIniSettings();
        // A refused prefix leaves the file exactly as it was; the character is streamed so a
        // failure names it.
        EXPECT_EQ(t.read(QStringLiteral("Corvane.ini")), before) << QString(c).toStdString();
        ASSERT_EQ(t.dialogs->texts().size(), 1);
        EXPECT_EQ(t.dialogs->last()->text, "Prefix Entered has an Invalid Name (contains: '/\\[]:;|<>+=,?*).  "
                                           "Please enter a different prefix.");
        EXPECT_EQ(t.dialogs->last()->title, "Corvane - Information");
        EXPECT_EQ(t.dialogs->last()->icon, MsgIcon::None);
    }
    t.options().txtPrefix->setText(QStringLiteral("LAB-"));
    t.program().module1().SaveIniSettings();
    // An accepted prefix lands at position 2.
    EXPECT_EQ(splitTextLines(t.read(QStringLiteral("Corvane.ini")))[2], "PREFIX=LAB-");
}

TEST_F(Settings, WithThePrefixOffItIsNeitherTestedNorWritten)
{
    t.writeSettings(defaults());
    t.start();
    // A blank in the prefix would be refused if the prefix were switched on.
    t.options().txtPrefix->setText(QStringLiteral("has blank"));
    t.program().module1().SaveIniSettings();
    EXPECT_TRUE(t.dialogs->shown.empty());
    // With PREFIXSTATUS at 0, the typed text never reaches the file, and the earlier PREFIX value
    // is written back.
    EXPECT_EQ(splitTextLines(t.read(QStringLiteral("Corvane.ini")))[2], "PREFIX=NONE");
}

TEST_F(Settings, AMissingFileStartsOnDefaultsWithOneBox)
{
    // The file is removed after the fixture is built, so start() finds none.
    QFile::remove(t.path(QStringLiteral("Corvane.ini")));
    t.start();
    // One box names the missing file; the reader's built-in values stand in for it.
    ASSERT_EQ(t.dialogs->texts().filter("Corvane.ini").size(), 1);
    EXPECT_EQ(t.dialogs->shown[0].title, "Corvane - Information");
    Module1& m1 = t.program().module1();
    EXPECT_EQ(m1.ServiceName, "NUVOCLIENT");
    EXPECT_EQ(m1.HostsPath, "/etc/hosts");
    EXPECT_EQ(t.options().txtAlias->text(), "LABHOST") << "the default alias is FIRSTRUN";
    // A missing file does not end the program.
    EXPECT_EQ(t.end->count, 0);
}

TEST_F(Settings, AFifoInTheFilesPlaceIsNeitherWaitedOnNorCopied)
{
    QFile::remove(t.path(QStringLiteral("Corvane.ini")));
    // A FIFO opened for reading blocks until a writer opens it. A reader that opened it would hang
    // here, so the file's type must be checked first.
    ASSERT_EQ(::mkfifo(QFile::encodeName(t.path(QStringLiteral("Corvane.ini"))).constData(), 0644), 0);
    t.start();
    const QStringList boxes = t.dialogs->texts().filter("Corvane.ini");
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].contains("it is not a regular file")) << boxes[0].toStdString();
    // Nothing is copied aside, unlike the damaged-file case below.
    EXPECT_FALSE(QFile::exists(t.path(QStringLiteral("Corvane.ini.damaged"))));
}

TEST_F(Settings, AShortOrDamagedFileKeepsWhatItCouldReadAndIsKeptAside)
{
    QStringList lines = defaults().mid(0, 12);
    lines[3] = "LOGMSGS=0";
    // "ninety" is not a number, so ClientPort keeps its default of 9125.
    lines[9] = "PORT=ninety";
    // With no "=" on this line, WinTitle keeps its default of "Corvane Message".
    lines[10] = "WIN_TITLE Notice without equals";
    t.writeSettings(lines);
    const QByteArray original = t.read(QStringLiteral("Corvane.ini"));
    t.start();
    Module1& m1 = t.program().module1();
    EXPECT_EQ(m1.LogMessages, 0) << "lines before the damage keep their values";
    EXPECT_EQ(m1.ClientPort, 9125);
    EXPECT_EQ(m1.WinTitle, "Corvane Message");
    EXPECT_EQ(m1.ShowDate, "YES");
    const QStringList boxes = t.dialogs->texts().filter("Corvane.ini");
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].contains("line 10")) << boxes[0].toStdString();
    EXPECT_TRUE(boxes[0].contains("line 11")) << boxes[0].toStdString();
    // The damaged copy holds the original bytes exactly.
    EXPECT_EQ(t.read(QStringLiteral("Corvane.ini.damaged")), original);
    EXPECT_EQ(t.read(QStringLiteral("Corvane.ini")), original) << "reading never rewrites the file";
}

TEST_F(Settings, NumbersOutsideSixteenBitsAreRefused)
{
    QStringList lines = defaults();
    // 70000 is above 65535, the largest 16-bit value, so the port keeps 9125.
    lines[9] = "PORT=70000";
    lines[14] = "WIN_TIMEOUTMIN=7.5";
    t.writeSettings(lines);
    t.start();
    EXPECT_EQ(t.program().module1().ClientPort, 9125);
    // 7.5 lies midway between 7 and 8 and goes to the even one, 8. A value of 6.5 would give 6.
    EXPECT_EQ(t.program().module1().TimeOutMinutes, 8) << "a fraction rounds to the even whole number";
}

TEST_F(Settings, ALineBreakInAOneLineBoxOrAValueStaysOutOfTheFile)
{
    t.writeSettings(defaults());
    t.start();
    forms::mainform& m = t.main();
    forms::frmWizard& w = t.program().frmWizard();
    forms::frmSchedule& s = t.program().frmSchedule();
    // Pasted through the clipboard as the operator does it, and set from code as the wizard does.
    QGuiApplication::clipboard()->setText(QStringLiteral("A\r\nB\nC\rD"));
    for (QLineEdit* box : {t.options().txtAlias, t.options().txtPrefix, m.txtWintitle, m.txtMainHeadline, m.tab1sendcpu,
                           w.txtHeadline, w.txtTitle, w.txtFrom, w.txtTarget, s.txtName}) {
        box->clear();
        box->paste();
        // Each CR and each LF becomes one space, so the CR LF pair gives the two spaces between A
        // and B.
        EXPECT_EQ(box->text(), "A  B C D") << box->objectName().toStdString();
        box->setText(QStringLiteral("E\nF"));
        // Text set from code is cleaned the same way as pasted text.
        EXPECT_EQ(box->text(), "E F") << box->objectName().toStdString();
    }

    // The hosts path is no box: a folder name may hold a line break, and the writer keeps it on its line.
    t.options().Label2->setText(QStringLiteral("/etc/odd\r\nfolder/hosts"));
    // Label2 is set directly, with no line-edit cleaning, so only the writer stands between the
    // break and the file.
    t.program().module1().SaveIniSettings();
    const QStringList written = splitTextLines(t.read(QStringLiteral("Corvane.ini")));
    // Still 21 lines: a break kept in a value would have split it into two lines.
    ASSERT_EQ(written.size(), 21);
    EXPECT_EQ(written[0], "HOSTPATH=/etc/odd  folder/hosts");
    EXPECT_EQ(written[6], "ALIAS=E F");
    EXPECT_EQ(written[8], "SERVICE=NUVOCLIENT");
    // txtWintitle's cleaned text is written as WIN_TITLE.
    EXPECT_EQ(written[10], "WIN_TITLE=E F");
}

TEST_F(Settings, AFailedWriteLeavesTheOldFileWholeAndTheProgramRunning)
{
    t.writeSettings(defaults());
    t.start();
    const QByteArray before = t.read(QStringLiteral("Corvane.ini"));
    // Six hundred characters of alias make the file larger than the 64-byte limit below.
    t.options().txtAlias->setText(QString(600, QLatin1Char('A')));

    // The size limit is only in force while this save runs, so the write fails partway.
    withFileSizeLimit(64, [&] { t.program().module1().SaveIniSettings(); });

    // The old file is still whole after the failed write.
    EXPECT_EQ(t.read(QStringLiteral("Corvane.ini")), before);
    ASSERT_NE(t.dialogs->last(), nullptr);
    // The box text ends with the file's path and then ": " followed by the failure reason.
    EXPECT_TRUE(t.dialogs->last()->text.startsWith("The Corvane.ini file is Invalid or Corrupt.  Please re-install "
                                                   "Corvane\r\n\r\n" +
                                                   t.path("Corvane.ini") + ": "))
        << t.dialogs->last()->text.toStdString();
    EXPECT_EQ(t.dialogs->last()->icon, MsgIcon::Critical);
    // A failed write does not end the program.
    EXPECT_EQ(t.end->count, 0);
}

class Template : public ::testing::Test {
protected:
    // The template is loaded through create() and a direct LoadTemplate(), without start(), so
    // nothing else reads the file first.
    QString load(const QByteArray& bytes)
    {
        t.write(QStringLiteral("template.dat"), bytes);
        t.create();
        t.program().module1().LoadTemplate();
        return t.program().module1().TemplateText;
    }
    TestProgram t;
};

TEST_F(Template, LinesComeBackEachEndedByCrLf)
{
    EXPECT_EQ(load("Call the helpdesk\r\n"), "Call the helpdesk\r\n");
    // A last line with no line end still gets CRLF.
    EXPECT_EQ(load("no line end"), "no line end\r\n");
    // An empty last line after other lines is kept, unlike the lone empty line in the next test.
    EXPECT_EQ(load("two\r\nlines\r\n\r\n"), "two\r\nlines\r\n\r\n") << "an empty last line stays";
}

TEST_F(Template, AnEmptyLineOrAnEmptyFileGivesAnEmptyTemplate)
{
    // A file that is one empty line gives an empty template, not a lone CRLF.
    EXPECT_EQ(load("\r\n"), "");
    EXPECT_EQ(load(""), "");
}

TEST_F(Template, AMissingTemplateStartsEmptyWithABox)
{
    // The same STARTUP value is used in the next test, where the template fills the message box;
    // here the template is missing.
    t.setSetting("STARTUP", "0");
    QFile::remove(t.path(QStringLiteral("template.dat")));
    t.start();
    // The missing template leaves the message box empty.
    EXPECT_EQ(t.main().messtext->text(), "");
    EXPECT_EQ(t.dialogs->texts().filter("template.dat").size(), 1);
    // The main window still shows after the box.
    EXPECT_TRUE(t.main().isVisible());
}

TEST_F(Template, StartUpPutsTheTemplateIntoTheMessageBox)
{
    t.setSetting("STARTUP", "0");
    t.write(QStringLiteral("template.dat"), "Line one\r\nLine two\r\n");
    t.start();
    // The template's CRLF line ends reach the message box unchanged.
    EXPECT_EQ(t.main().messtext->text(), "Line one\r\nLine two\r\n");
}
