/*
 * Builds the Schedule Settings window. On Schedule Task it turns the main window's current message
 * settings into a schedule file and a system task that runs the program with that file at the
 * chosen date and time. The calendar handlers store the chosen date in m1_.ScheduleDate as
 * day/month/year text, and cmdNew_Click parses it back. cmdNew_Click checks the input in a fixed
 * order, then reserves the task name with the task agent, writes the schedule file and only then
 * saves the task; any failure shows a message and stops there. butCancel_Click hides the window,
 * brings the main window forward and also ends a successful run.
 */
#include "assistants/frmSchedule.h"

#include "assistants/frmOptions.h"
#include "console/mainform.h"
#include "console/program.h"
#include "engine/textfile.h"

#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <cmath>

namespace corvane::forms {

namespace {

// kProblem is the shared message for input failures that have no message of their own.
const QString kProblem = QStringLiteral("Problem with input. Please check all your inputted details.");

// The whole part (rounded down) of the number the text holds; false for a text that is no number.
bool wholePart(const QString& text, double& value)
{
    bool ok = false;
    // The text is trimmed before parsing, so " 7 " reads as 7. Infinity and NaN are refused along
    // with non-numbers.
    const double number = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(number))
        return false;
    // Rounding down means "7.9" gives 7 and "-0.5" gives -1, which the callers' below-zero checks
    // then reject.
    value = std::floor(number);
    return true;
}

} // namespace

frmSchedule::frmSchedule(Program& program) : program_(program), m1_(program.module1())
{
    setObjectName(QStringLiteral("frmSchedule"));
    setWindowTitle(QStringLiteral("Schedule Settings"));

    Frame1 = named(new QGroupBox(QStringLiteral("Date:"), this), "Frame1");
    MonthView1 =
        named(new QCalendarWidget(Frame1), "MonthView1", QStringLiteral("Select the date of the message distribution"));
    lblDate = named(new QLabel(QStringLiteral("Date:"), Frame1), "lblDate");
    // The clicked date passed by the signal is ignored; the handler reads selectedDate() as the
    // other two signals require.
    connect(MonthView1, &QCalendarWidget::clicked, this, [this](QDate) { MonthView1_DateClick(); });
    // A date chosen with the keys (the arrows, Page Up and Down, Home and End), and Enter on a date,
    // choose it as a click does: the task is set for the date the calendar shows chosen.
    connect(MonthView1, &QCalendarWidget::selectionChanged, this, [this] { MonthView1_DateClick(); });
    connect(MonthView1, &QCalendarWidget::activated, this, [this](QDate) { MonthView1_DateClick(); });
    auto* dateLayout = new QVBoxLayout(Frame1);
    dateLayout->addWidget(MonthView1);
    dateLayout->addWidget(lblDate);

    Frame2 = named(new QGroupBox(QStringLiteral("Time:"), this), "Frame2");
    // Both time boxes start as "00", so leaving them untouched passes the required-input checks
    // and gives 00:00.
    txtTimeH = named(new QLineEdit(QStringLiteral("00"), Frame2), "txtTimeH",
                     QStringLiteral("Set the HOUR of your distribution (format is 24hr 00:00 to 23:59"));
    Label1 = named(new QLabel(QStringLiteral(":"), Frame2), "Label1");
    txtTimeM = named(new QLineEdit(QStringLiteral("00"), Frame2), "txtTimeM",
                     QStringLiteral("Set the MINUTES of your distribution (format is 24hr 00:00 to 23:59"));
    Label2 = named(new QLabel(QStringLiteral("Time format is 24 hour clock.  ie 00:00 to 23:59."), Frame2), "Label2");
    auto* timeLayout = new QGridLayout(Frame2);
    timeLayout->addWidget(txtTimeH, 0, 0);
    timeLayout->addWidget(Label1, 0, 1);
    timeLayout->addWidget(txtTimeM, 0, 2);
    timeLayout->addWidget(Label2, 1, 0, 1, 3);

    Frame3 = named(new QGroupBox(QStringLiteral("Task Details:"), this), "Frame3");
    txtName = named(new QLineEdit(Frame3), "txtName", QStringLiteral("Enter a unique task name here"));
    lblType = named(new QLabel(Frame3), "lblType");
    lblTarget = named(new QLabel(Frame3), "lblTarget");
    auto* taskLayout = new QGridLayout(Frame3);
    taskLayout->addWidget(new QLabel(QStringLiteral("Name:"), Frame3), 0, 0);
    taskLayout->addWidget(txtName, 0, 1);
    taskLayout->addWidget(new QLabel(QStringLiteral("Type:"), Frame3), 1, 0);
    taskLayout->addWidget(lblType, 1, 1);
    taskLayout->addWidget(new QLabel(QStringLiteral("Target:"), Frame3), 2, 0);
    taskLayout->addWidget(lblTarget, 2, 1);

    Frame4 = named(new QGroupBox(QStringLiteral("Message:"), this), "Frame4");
    txtMessage = named(new MultiLineBox(Frame4), "txtMessage");
    auto* messageLayout = new QVBoxLayout(Frame4);
    messageLayout->addWidget(txtMessage);

    butCancel = named(new QPushButton(QStringLiteral("Cancel"), this), "butCancel");
    cmdNew = named(new QPushButton(QStringLiteral("Schedule Task"), this), "cmdNew");
    connect(butCancel, &QPushButton::clicked, this, [this] { butCancel_Click(); });
    connect(cmdNew, &QPushButton::clicked, this, [this] { cmdNew_Click(); });

    auto* left = new QVBoxLayout;
    left->addWidget(Frame1);
    left->addWidget(Frame2);
    auto* right = new QVBoxLayout;
    right->addWidget(Frame3);
    right->addWidget(Frame4, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdNew);
    buttons->addWidget(butCancel);
    right->addLayout(buttons);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left);
    layout->addLayout(right, 1);
}

void frmSchedule::Form_Load()
{
    // Form_Load does not touch m1_.ScheduleDate, so a date clicked earlier stays the one
    // cmdNew_Click uses until another is chosen.
    lblDate->setText(QStringLiteral("Date: ") + m1_.DateText());
    removeCloseCommand(this);
}

void frmSchedule::MonthView1_DateClick()
{
    const QDate date = MonthView1->selectedDate();
    // The parts are not zero-padded: day 5 of month 3 of year Y gives "5/3/Y". This matches the
    // "d/M/yyyy" format cmdNew_Click parses.
    m1_.ScheduleDate = QStringLiteral("%1/%2/%3").arg(date.day()).arg(date.month()).arg(date.year());
    lblDate->setText(QStringLiteral("Date: ") + m1_.ScheduleDate);
}

bool frmSchedule::FileExists(const QString& path)
{
    return Module1::FileExists(path);
}

bool frmSchedule::UsableTaskName(const QString& name)
{
    // The name must be non-empty, pass Module1::IsNameInFolder and not start with '-'.
    if (name.isEmpty() || !Module1::IsNameInFolder(name) || name.startsWith(QLatin1Char('-')))
        return false;
    for (const QChar c : name) {
        // A colon, a double quote, any control character below 0x20 and 0x7F each make the name
        // unusable.
        if (c == QLatin1Char(':') || c == QLatin1Char('"') || c.unicode() < 0x20 || c.unicode() == 0x7F)
            return false;
    }
    return true;
}

bool frmSchedule::BuildTaskParameters()
{
    QString switchText;
    // An unrecognised target kind leaves switchText empty, which makes the method fail.
    if (m1_.ScheduleTargetKind == QLatin1String("Group"))
        switchText = QStringLiteral("/g=");
    else if (m1_.ScheduleTargetKind == QLatin1String("Single"))
        switchText = QStringLiteral("/s=");
    else if (m1_.ScheduleTargetKind == QLatin1String("Domain"))
        switchText = QStringLiteral("/d=");
    // The command line is split at ":" and closed by a double quote; a name holding either could
    // not be read back.
    const auto carried = [](const QString& text) {
        return !text.contains(QLatin1Char(':')) && !text.contains(QLatin1Char('"'));
    };
    // m1_.TaskParameters is set only on success; on failure it keeps its previous value.
    if (switchText.isEmpty() || !carried(m1_.ScheduleTargetName) || !carried(txtName->text()))
        return false;
    // Example: kind "Group", target "Sales", task name "Weekly" gives /g="Sales:Weekly.txt".
    m1_.TaskParameters = switchText + QLatin1Char('"') + m1_.ScheduleTargetName + QLatin1Char(':') + txtName->text() +
                         QStringLiteral(".txt\"");
    return true;
}

QByteArray frmSchedule::scheduleFileBytes()
{
    mainform& main = program_.mainform();
    // Each tick becomes ENABLED or DISABLED in the file.
    const auto enabled = [](QCheckBox* box) {
        return box->isChecked() ? QStringLiteral("ENABLED") : QStringLiteral("DISABLED");
    };
    QStringList lines;
    // The key lines are taken from the main window's current state. SCH_FROM reads the Options
    // window's alias, and SCH_SERVICE is NUVOCLIENT only when the Winsock option is checked.
    lines << QStringLiteral("SCH_HEADLINE=") + main.txtMainHeadline->text()
          << QStringLiteral("SCH_TITLE=") + main.txtWintitle->text()
          << QStringLiteral("SCH_DATE=") + enabled(main.chkDate) << QStringLiteral("SCH_TIME=") + enabled(main.chkTime)
          << QStringLiteral("SCH_FROM=") + program_.frmOptions().txtAlias->text()
          << QStringLiteral("SCH_SERVICE=") +
                 (main.optWinsock->isChecked() ? QStringLiteral("NUVOCLIENT") : QStringLiteral("MESSENGER"))
          << QStringLiteral("SCH_FILENAME=") +
                 (main.optHTML->isChecked() ? main.txtPathtoHTML->text() : QStringLiteral("DISABLED"))
          << QStringLiteral("SCH_TIMEOUT=") +
                 (main.chkTimeOut->isChecked() ? QString::number(m1_.TimeOutMinutes) : QStringLiteral("DISABLED"));
    QByteArray bytes = keyLines(lines);
    // The message text follows the key lines only for the Messenger service or plain text. For an
    // HTML message the file carries just the page's path under SCH_FILENAME.
    if (main.optMessenger->isChecked() || main.optPlain->isChecked())
        bytes += toAnsi(txtMessage->text()) + kCrLf;
    return bytes;
}

void frmSchedule::cmdNew_Click()
{
    mainform& main = program_.mainform();
    IDialogs& dialogs = m1_.dialogs();
    const auto problem = [&] { dialogs.msgBox(kProblem, MsgButtons::Ok, MsgIcon::Exclamation); };

    // The HTML file is checked first, before any input box is read.
    if (main.optHTML->isChecked() && !FileExists(main.txtPathtoHTML->text())) {
        dialogs.msgBox(QStringLiteral("Cannot Locate the HTML file selected: ") + main.txtPathtoHTML->text() +
                           QStringLiteral(".  Please check the path is correct."),
                       MsgButtons::Ok, MsgIcon::Critical, QStringLiteral("Corvane - File Access Error"));
        return;
    }

    // required() shows its own message for an empty box and returns false. The name, hour and
    // minute boxes are checked in that order, and the first empty one stops the run.
    const auto required = [&](QLineEdit* box, const char* text) {
        if (!box->text().isEmpty())
            return true;
        dialogs.msgBox(QLatin1String(text), MsgButtons::Ok, MsgIcon::Exclamation,
                       QStringLiteral("Corvane - Input Required"));
        return false;
    };
    if (!required(txtName, "You must enter a name for the task!") ||
        !required(txtTimeH, "You must enter a start hour for the task!") ||
        !required(txtTimeM, "You must enter the start time in minutes for the task!"))
        return;

    const auto range = [&](const char* text) {
        dialogs.msgBox(QLatin1String(text), MsgButtons::Ok, MsgIcon::Exclamation,
                       QStringLiteral("Corvane - Error Input"));
    };
    double hour = 0;
    if (!wholePart(txtTimeH->text(), hour)) {
        problem();
        return;
    }
    // The range is checked after rounding down, so "23.9" is taken as hour 23 and "24" is too
    // high.
    if (hour > 23) {
        range("Your value entered is too High for Hours.  Format is 24hour clock, 00:00 to 23:59");
        return;
    }
    if (hour < 0) {
        range("Your value entered is too Low for Hours.  Format is 24hour clock, 00:00 to 23:59");
        return;
    }
    double minute = 0;
    if (!wholePart(txtTimeM->text(), minute)) {
        problem();
        return;
    }
    if (minute > 59) {
        range("Your value entered is too High for Minutes.  Format is 24hour clock, 00:00 to 23:59");
        return;
    }
    if (minute < 0) {
        range("Your value entered is too Low for Minutes.  Format is 24hour clock, 00:00 to 23:59");
        return;
    }

    // The start: the date last clicked in this run, else today.
    const QDateTime now = m1_.platform().clock->now();
    // A ScheduleDate that does not parse, including an empty one, falls back to today's date from
    // the platform clock.
    QDate day = QDate::fromString(m1_.ScheduleDate, QStringLiteral("d/M/yyyy"));
    if (!day.isValid())
        day = now.date();
    const QTime time(static_cast<int>(hour), static_cast<int>(minute));
    // A task whose start has passed would never run as asked for.
    if (QDateTime(day, time).addSecs(60) <= now) {
        range("The date and time entered for the task have already passed.  Please enter a later date or time.");
        return;
    }

    // Nothing has been written or registered yet, so answering No leaves no trace.
    if (dialogs.msgBox(QStringLiteral("Are you sure you want to Schedule this Task?"), MsgButtons::YesNo, MsgIcon::None,
                       QStringLiteral("Corvane: Create Task")) != MsgAnswer::Yes)
        return;

    const QString program = m1_.AppPath() + QStringLiteral("/Corvane");
    const QString folder = m1_.AppPath();
    // UsableTaskName runs first; BuildTaskParameters, which sets m1_.TaskParameters, runs only for
    // a usable name.
    if (!UsableTaskName(txtName->text()) || !BuildTaskParameters()) {
        problem();
        return;
    }

    // A schedule file of the same name in another letter case is the same task's: it is replaced,
    // as the command line finds schedule files without regard to case.
    const QString scheduleFolder = m1_.AppPath() + QStringLiteral("/Schedule/");
    // The schedule folder must already exist; it is not created here.
    if (!QFileInfo(scheduleFolder).isDir()) {
        problem();
        return;
    }
    // Example: with "weekly.txt" present and the name "Weekly", fileName becomes "weekly.txt" and
    // that file is overwritten.
    QString fileName = FindFileNoCase(scheduleFolder, txtName->text() + QStringLiteral(".txt"));
    if (fileName.isEmpty())
        fileName = txtName->text() + QStringLiteral(".txt");
    m1_.ScheduleFile = scheduleFolder + fileName;

    // A task of this name still waiting sends its own schedule file when it runs: the file is written
    // only once the name is known to be free.
    const QString taskName = QStringLiteral("Corvane - ") + txtName->text();
    ITaskAgent* agent = m1_.platform().tasks.get();
    QString refusal;
    // A missing agent is treated like a refused name. Nothing has been written at this point.
    if (!agent || !agent->NewWorkItem(taskName, &refusal)) {
        // The scheduler's own reason (a user `at` does not allow, a task still waiting) follows.
        QString text = QStringLiteral("The task already exists or another error has occured. Please enter a new name.");
        if (!refusal.isEmpty())
            text += QStringLiteral("\r\n") + refusal;
        dialogs.msgBox(text, MsgButtons::Ok, MsgIcon::Exclamation);
        return;
    }
    m1_.GetFreeFileNumber();
    QString error;
    // The schedule file's content is built at the moment of writing, from the main window as it
    // stands now.
    if (!writeWholeFile(m1_.ScheduleFile, scheduleFileBytes(), &error)) {
        dialogs.msgBox(Module1::WithFileReason(kProblem, m1_.ScheduleFile, error), MsgButtons::Ok,
                       MsgIcon::Exclamation);
        return;
    }

    ScheduledTask task;
    task.name = taskName;
    // The task runs the program from the application folder with the parameters built above.
    task.program = program;
    task.parameters = m1_.TaskParameters;
    task.workingFolder = folder;
    task.comment = QStringLiteral("Corvane for Windows");
    task.flags = kTaskInteractive | kTaskDeleteWhenDone | kTaskRunOnlyIfLoggedOn;
    task.startDate = day;
    task.startTime = time;
    // The task is registered under the current user's name as reported by the platform.
    task.account = m1_.platform().system->userName();
    QString why;
    if (!agent->Save(task, &why)) {
        dialogs.msgBox(QStringLiteral("The task could not be registered with the system's task scheduler (") + why +
                           QStringLiteral(").  Please check the details and try again."),
                       MsgButtons::Ok, MsgIcon::Exclamation, QStringLiteral("Corvane - Error"));
        return;
    }

    dialogs.msgBox(QStringLiteral("Task Created Successfully"), MsgButtons::Ok, MsgIcon::Information,
                   QStringLiteral("Corvane - Information"));
    // The success path reuses Cancel to hide this window and bring the main window forward.
    butCancel_Click();
}

void frmSchedule::butCancel_Click()
{
    hide();
    mainform& main = program_.mainform();
    // The main window is shown, activated and given focus, so it comes forward after this window
    // hides.
    main.show();
    main.activateWindow();
    main.setFocus();
}

QString frmSchedule::FindFileNoCase(const QString& folder, const QString& name)
{
    // An empty name returns an empty result without reading the folder.
    if (name.isEmpty())
        return {};
    // Hidden files are listed too. A folder that cannot be read gives an empty list and so an
    // empty result.
    const QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    // An exact match wins. Otherwise the first case-insensitive match in name order is returned,
    // spelled as it is on disk.
    if (names.contains(name))
        return name;
    for (const QString& entry : names) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return entry;
    }
    return {};
}

} // namespace corvane::forms
