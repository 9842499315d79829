// The "Create Message" tab: the message, the target and the send commands.
#include "console/mainform.h"

#include "console/frmProgress.h"
#include "console/frmReview.h"
#include "console/program.h"
#include "engine/textfile.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <cstdlib>

namespace corvane::forms {

// Builds the Create Message tab and wires its controls to the handlers below. It also creates
// AutoKillTimer, which Program::startAutoKillTimer starts and which CommandLineRun checks with
// isActive to learn whether a send got under way.
QWidget* mainform::buildCreateMessageTab()
{
    auto* tab = new QWidget;
    tab->setObjectName(QStringLiteral("tabCreateMessage"));

    tab1Frame1 = named(new QGroupBox(QStringLiteral("Message"), tab), "tab1Frame1");
    messtext = named(new MultiLineBox(tab1Frame1), "messtext", QStringLiteral("Type in your desired message here"));
    messtext->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto* frameLayout = new QVBoxLayout(tab1Frame1);
    frameLayout->addWidget(messtext);
    connect(messtext, &QPlainTextEdit::textChanged, this, [this] { messtext_Change(); });

    tab1butSend = named(new QPushButton(QStringLiteral("Send Now"), tab), "tab1butSend",
                        QStringLiteral("Click to Send the Above Message"));
    tab1butclear = named(new QPushButton(QStringLiteral("Clear"), tab), "tab1butclear",
                         QStringLiteral("Clears the current message"));
    butTest = named(new QPushButton(QStringLiteral("Preview"), tab), "butTest");
    butSchedule = named(new QPushButton(QStringLiteral("Schedule"), tab), "butSchedule");
    butWizard = named(new QPushButton(QStringLiteral("Wizard"), tab), "butWizard");
    connect(butWizard, &QPushButton::clicked, this, [this] { butWizard_Click(); });
    // Send, Preview and Schedule start disabled because the message box starts empty;
    // messtext_Change turns them on once it holds text.
    for (QPushButton* send : {tab1butSend, butTest, butSchedule})
        send->setEnabled(false);

    tab1frame2 = named(new QGroupBox(QStringLiteral("Send To"), tab), "tab1frame2",
                       QStringLiteral("Select your message target; Group, a single computer or DOMAIN"));
    tab1opt1 = named(new QRadioButton(QStringLiteral("Group(s)"), tab1frame2), "tab1opt1",
                     QStringLiteral("Select to Send to Group(s) of Computers"));
    tab1opt2 = named(new QRadioButton(QStringLiteral("Computer"), tab1frame2), "tab1opt2",
                     QStringLiteral("Select to Send to a Single Computer"));
    tab1opt3 = named(new QRadioButton(QStringLiteral("Domain"), tab1frame2), "tab1opt3",
                     QStringLiteral("Send a message to a network DOMAIN"));
    bindClick(tab1opt1, [this] { tab1opt1_Click(); });
    bindClick(tab1opt2, [this] { tab1opt2_Click(); });
    bindClick(tab1opt3, [this] { tab1opt3_Click(); });
    tab1lblgroup = named(new QLabel(QStringLiteral("Group(s):"), tab1frame2), "tab1lblgroup");
    tab1filelist = named(new FileListBox(tab1frame2), "tab1filelist",
                         QStringLiteral("Current Groups Available.  To create more go into Group Managament"));
    // Only files matching this pattern are offered as groups; the chosen name is later read from
    // GroupsPath.
    tab1filelist->setPattern(QStringLiteral("*.mit"));
    lblGroupNodesCtr = named(new QLabel(tab1frame2), "lblGroupNodesCtr");
    tab1lblcpu = named(new QLabel(QStringLiteral("Computer:"), tab1frame2), "tab1lblcpu");
    tab1sendcpu = named(new QLineEdit(tab1frame2), "tab1sendcpu", QStringLiteral("Type in your target Node here"));

    bindClick(tab1butSend, [this] { tab1butSend_Click(); });
    bindClick(tab1butclear, [this] { tab1butclear_Click(); });
    connect(mnuSend, &QAction::triggered, this, [this] { mnuSend_Click(); });
    tab1filelist->onClick([this] { tab1filelist_Click(); });

    // Off until an unattended distribution is over; then it ends the program.
    AutoKillTimer = new QTimer(this);
    AutoKillTimer->setObjectName(QStringLiteral("AutoKillTimer"));
    // A 5 second delay between the end of the distribution and the exit. AutoKillTimer_Timer stops
    // the timer on its first timeout, so it never fires twice.
    AutoKillTimer->setInterval(5000);
    AutoKillTimer->setTimerType(Qt::PreciseTimer);
    connect(AutoKillTimer, &QTimer::timeout, this, [this] { AutoKillTimer_Timer(); });

    auto* targets = new QGridLayout(tab1frame2);
    targets->addWidget(tab1opt1, 0, 0);
    targets->addWidget(tab1opt2, 1, 0);
    targets->addWidget(tab1opt3, 2, 0);
    targets->addWidget(tab1lblgroup, 3, 0);
    targets->addWidget(tab1filelist, 4, 0);
    targets->addWidget(lblGroupNodesCtr, 5, 0);
    targets->addWidget(tab1lblcpu, 6, 0);
    targets->addWidget(tab1sendcpu, 7, 0);

    // Tab goes the way a send is made: the target, the message, then the send commands.
    const QList<QWidget*> order{tab1opt1,    tab1opt2,     tab1opt3, tab1filelist, tab1sendcpu, messtext,
                                tab1butSend, tab1butclear, butTest,  butSchedule,  butWizard};
    // Each widget is chained to the one before it, so the 11 widgets give 10 setTabOrder calls,
    // from tab1opt1 through to butWizard.
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);

    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {tab1butSend, tab1butclear, butTest, butSchedule, butWizard})
        buttons->addWidget(b);
    auto* left = new QVBoxLayout;
    // The message frame takes all spare height, so the buttons stay at their natural height below
    // it.
    left->addWidget(tab1Frame1, 1);
    left->addLayout(buttons);
    auto* layout = new QHBoxLayout(tab);
    // The stretch factors split the width 3 to 1 between the message side and the Send To frame.
    layout->addLayout(left, 3);
    layout->addWidget(tab1frame2, 1);
    return tab;
}

namespace {

const QColor kBlue(0, 0, 255);
const QColor kBlack(0, 0, 0);
const QColor kRed(255, 0, 0);

} // namespace

// Keeps the buttons and their menu actions in step, so a send cannot start from the menu while the
// buttons are off.
void mainform::enableSendCommands(bool enabled)
{
    for (QPushButton* send : {tab1butSend, butTest, butSchedule})
        send->setEnabled(enabled);
    for (QAction* send : {mnuSend, mnuPreview, mnuSchedule})
        send->setEnabled(enabled);
}

// Restores the plain Message title, which the domain counter may have replaced. It also clears the
// computer box, so a name typed for another target is not kept. The group counter is left as it
// was, since the selected group is still in force.
void mainform::tab1opt1_Click()
{
    tab1Frame1->setTitle(QStringLiteral("Message"));
    setTextColour(tab1Frame1, kBlack);
    tab1lblgroup->setEnabled(true);
    tab1filelist->setEnabled(true);
    setTextColour(tab1opt1, kBlue);
    setTextColour(tab1lblgroup, kBlue);
    setTextColour(tab1opt2, kBlack);
    setTextColour(tab1lblcpu, kBlack);
    setTextColour(tab1opt3, kBlack);
    tab1lblcpu->setEnabled(false);
    tab1sendcpu->setEnabled(false);
    tab1sendcpu->clear();
    tab1lblcpu->setText(QStringLiteral("Computer:"));
}

// Like tab1opt1_Click, but it enables the typed target and clears the node count, because a single
// computer has no group size.
void mainform::tab1opt2_Click()
{
    tab1Frame1->setTitle(QStringLiteral("Message"));
    setTextColour(tab1Frame1, kBlack);
    tab1lblgroup->setEnabled(false);
    tab1filelist->setEnabled(false);
    setTextColour(tab1opt1, kBlack);
    setTextColour(tab1lblgroup, kBlack);
    setTextColour(tab1opt2, kBlue);
    setTextColour(tab1lblcpu, kBlue);
    setTextColour(tab1opt3, kBlack);
    tab1lblcpu->setEnabled(true);
    tab1sendcpu->setEnabled(true);
    tab1sendcpu->clear();
    lblGroupNodesCtr->clear();
    tab1lblcpu->setText(QStringLiteral("Computer:"));
}

// The label text set to "Domain:" here is what messtext_Change checks to keep the character
// counter running while typing.
void mainform::tab1opt3_Click()
{
    drawDomainCounter();
    tab1lblgroup->setEnabled(false);
    tab1filelist->setEnabled(false);
    setTextColour(tab1opt1, kBlack);
    setTextColour(tab1lblgroup, kBlack);
    setTextColour(tab1opt2, kBlack);
    setTextColour(tab1lblcpu, kBlue);
    setTextColour(tab1opt3, kBlue);
    tab1lblcpu->setEnabled(true);
    tab1sendcpu->setEnabled(true);
    tab1sendcpu->clear();
    lblGroupNodesCtr->clear();
    tab1lblcpu->setText(QStringLiteral("Domain:"));
}

// A domain takes at most 128 characters; the frame counts them (line breaks as two) and turns red
// beyond.
void mainform::drawDomainCounter()
{
    // For example, 130 characters give the title "[130/128]", the frame turns red and a status
    // line asks for a shorter message. Nothing here stops the send.
    const qsizetype n = messtext->text().size();
    tab1Frame1->setTitle(QStringLiteral("Message:  Character Count [%1/128]").arg(n));
    if (n <= 128) {
        setTextColour(tab1Frame1, kBlack);
    } else {
        SetStatus(5, QStringLiteral("Please shorten your message, a Domain is limited to 128 characters."));
        setTextColour(tab1Frame1, kRed);
    }
}

void mainform::messtext_Change()
{
    // Enabling first and then disabling on empty leaves the send commands on only while the
    // message has text.
    enableSendCommands(true);
    if (messtext->toPlainText().isEmpty())
        enableSendCommands(false);
    if (tab1lblcpu->text() == QLatin1String("Domain:"))
        drawDomainCounter();
}

// Clear puts back the template text rather than an empty box. Sending stays off until the text is
// changed again, even when the template is not empty.
void mainform::tab1butclear_Click()
{
    messtext->setText(m1_.TemplateText);
    enableSendCommands(false);
}

void mainform::tab1filelist_Click()
{
    const QString name = tab1filelist->fileName();
    // With no file selected, the previously chosen group is kept.
    if (name.isEmpty())
        return;
    m1_.SelectedGroupFile = name;
    m1_.GetFreeFileNumber();
    const ReadResult group = readTextLines(m1_.GroupsPath + name);
    if (!group.ok) {
        lblGroupNodesCtr->clear();
        m1_.dialogs().msgBox(QStringLiteral("The group file ") + name + QStringLiteral(" cannot be read (") +
                                 group.error + QStringLiteral(")."),
                             MsgButtons::Ok, MsgIcon::Exclamation, QStringLiteral("Corvane - Information"));
        return;
    }
    // The count is the number of lines read, blank ones included: a file of three lines shows "3
    // Nodes".
    lblGroupNodesCtr->setText(QString::number(group.lines.size()) + QStringLiteral(" Nodes"));
}

void mainform::mnuSend_Click()
{
    tab1butSend_Click();
}

// The checks run in a fixed order: busy, empty message, missing HTML file, then the target.
// CommandLineRun calls this handler directly, so every refusal must leave a window or a failure
// flag behind.
void mainform::tab1butSend_Click()
{
    Program& program = program_;
    if (m1_.RefuseWhileSending())
        return;
    // Reset before each send, so a cancellation from an earlier distribution does not carry over.
    m1_.SendCancelled = QStringLiteral("NO");
    m1_.CurrentMessage = messtext->text();
    SetStatus(5, QStringLiteral("Preparing Message for distribution..."));
    const QString info = QStringLiteral("Corvane - Information");
    // An unattended run has never shown the main window: after a refusal it must, or the program
    // would stay open with no window for the operator.
    const auto bringBackUnattended = [this] {
        if (m1_.CmdLineMode == 1)
            show();
    };
    if (m1_.CurrentMessage.isEmpty()) {
        m1_.dialogs().msgBox(QStringLiteral("A Message is required!"), MsgButtons::Ok, MsgIcon::Information, info);
        bringBackUnattended();
        return;
    }
    if (optHTML->isChecked() && txtPathtoHTML->text().isEmpty()) {
        m1_.dialogs().msgBox(QStringLiteral("A HTML file is required.  Click Browse on the Client Options tab to "
                                            "chose your HTML file!"),
                             MsgButtons::Ok, MsgIcon::Information, info);
        bringBackUnattended();
        return;
    }
    // A refusal of the target brings the main window back, which an unattended run has hidden.
    const auto refuse = [&](const QString& text, MsgIcon icon = MsgIcon::None) {
        program.hideProgressWindow();
        show();
        m1_.dialogs().msgBox(text, MsgButtons::Ok, icon, info);
    };

    if (tab1opt1->isChecked()) {
        if (m1_.SelectedGroupFile.isEmpty()) {
            refuse(QStringLiteral("You need to select a Group to send the message to."));
            return;
        }
        m1_.GetFreeFileNumber();
        const ReadResult group = readTextLines(m1_.GroupsPath + m1_.SelectedGroupFile);
        if (!group.ok) {
            // Unattended, nobody is there to read a box: the run ends in its failure tail.
            if (m1_.CmdLineMode == 1) {
                // CommandLineRun checks this flag right after this handler returns and ends the
                // run through CommandLineFailure.
                m1_.CmdLineFailed = true;
                return;
            }
            refuse(m1_.GroupUnreadableText(group.error), MsgIcon::Exclamation);
            return;
        }
        // A group whose last line is blank counts as having no computers, just as an empty file
        // does.
        if (group.lines.isEmpty() || group.lines.last().isEmpty()) {
            refuse(QStringLiteral("There are No Computers in this group!"));
            return;
        }
        // A group may hold at most as many lines as TargetNames has entries. If that list held 500
        // entries, a 501-line group would be refused.
        if (group.lines.size() > qsizetype(m1_.TargetNames.size())) {
            refuse(m1_.GroupTooLargeText(group.lines.size()), MsgIcon::Exclamation);
            return;
        }
        if (m1_.CmdLineMode == 0) {
            // A review still open from an earlier Send Now is shown afresh with this group and message.
            program.unloadFrmReview();
            program.frmReview().show();
            return;
        }
        // An unattended group send skips the review window and distributes at once. The codes "1",
        // "2" and "3" passed to SendDistribution stand for group, computer and domain.
        hide();
        m1_.SendDistribution(QStringLiteral("1"));
        return;
    }
    if (tab1opt2->isChecked()) {
        if (tab1sendcpu->text().isEmpty()) {
            refuse(QStringLiteral("You need to enter a Computer to send the message to."));
            return;
        }
        hide();
        // The progress window is shown only when an operator is present; an unattended run sends
        // with no window open.
        if (m1_.CmdLineMode == 0)
            program.frmProgress().show();
        m1_.SendDistribution(QStringLiteral("2"));
        return;
    }
    if (tab1opt3->isChecked()) {
        // No check is made here on the domain box or on the 128-character count; the send goes
        // ahead as typed.
        hide();
        if (m1_.CmdLineMode == 0)
            program.frmProgress().show();
        m1_.SendDistribution(QStringLiteral("3"));
    }
}

void mainform::AutoKillTimer_Timer()
{
    // The timer is stopped before ending, so no further timeout arrives while the program closes.
    AutoKillTimer->stop();
    // A run whose record is missing from the sent log says so to whatever started it.
    program_.platform().end->endNow(m1_.CmdLineRecordLost ? EXIT_FAILURE : EXIT_SUCCESS);
}

} // namespace corvane::forms
