/*
 * Runs an eight-step message wizard in one window. The step frames frmStep[0] to frmStep[7] share
 * one grid cell and only the current one is shown, with lblQuestion and txtDetail holding that
 * step's question and help. The step number lives in m1_.WizardStep. Next and Back change it by
 * one and ShowWizardStep redraws, and each step also copies the choices of the previous step into
 * the main window. Step 8 has no frame: reaching it puts the message into the main window and ends
 * the wizard. With the Messenger service, steps 3 to 6 are skipped in both directions.
 */
#include "assistants/frmWizard.h"

#include "assistants/frmOptions.h"
#include "console/mainform.h"
#include "console/program.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace corvane::forms {

namespace {

// kFinish is also a marker: step 8 compares butFwd's text with it.
const QString kNext = QStringLiteral("Next...");
const QString kFinish = QStringLiteral("Finish");

// Example: 5 gives "The message will Show for [5] minutes."
QString minutesText(std::int16_t minutes)
{
    return QStringLiteral("The message will Show for [%1] minutes.").arg(minutes);
}

} // namespace

frmWizard::frmWizard(Program& program) : program_(program), m1_(program.module1())
{
    setObjectName(QStringLiteral("frmWizard"));
    setWindowTitle(QStringLiteral("Corvane - Message Wizard"));

    lblQuestion = named(new QLabel(this), "lblQuestion");
    lblQuestion->setWordWrap(true);
    QFont bold = lblQuestion->font();
    bold.setBold(true);
    lblQuestion->setFont(bold);
    frameInfo = named(new QGroupBox(QStringLiteral("Information:"), this), "frameInfo");
    txtDetail = named(new MultiLineBox(frameInfo), "txtDetail");
    txtDetail->setReadOnly(true);
    (new QVBoxLayout(frameInfo))->addWidget(txtDetail);
    butBack = named(new QPushButton(QStringLiteral("...Back"), this), "butBack",
                    QStringLiteral("Go back a step in the wizard"));
    butFwd = named(new QPushButton(kNext, this), "butFwd", QStringLiteral("Go to the next step in the wizard"));
    connect(butBack, &QPushButton::clicked, this, [this] { butBack_Click(); });
    connect(butFwd, &QPushButton::clicked, this, [this] { butFwd_Click(); });
    // Escape is the window's Close command.
    setWindowKeys(this, butFwd, [this] { close(); });

    auto* steps = new QGridLayout;
    // buildSteps() must run before the loop, because it fills frmStep. All frames start hidden in
    // the same cell (0, 0).
    buildSteps();
    for (QGroupBox* frame : frmStep) {
        steps->addWidget(frame, 0, 0);
        frame->setVisible(false);
    }
    auto* middle = new QHBoxLayout;
    middle->addLayout(steps, 3);
    middle->addWidget(frameInfo, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(butBack);
    buttons->addWidget(butFwd);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblQuestion);
    layout->addLayout(middle, 1);
    layout->addLayout(buttons);
    resize(640, 360);

    // The wizard becomes the program's active window when it is shown (showEvent) or when the
    // operator comes back to it from another of the program's windows.
    connect(qApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow* now) { focusMoved(now); });
}

void frmWizard::buildSteps()
{
    // Each frame is stored in frmStep[step] and given the object name "frmStep" plus its number.
    const auto frame = [this](int step, const QString& caption) {
        frmStep[step] = new QGroupBox(caption, this);
        frmStep[step]->setObjectName(QStringLiteral("frmStep%1").arg(step));
        return frmStep[step];
    };
    const auto wrapped = [](QLabel* label) {
        label->setWordWrap(true);
        return label;
    };

    frame(0, QStringLiteral("No options at this time"));

    QGroupBox* f1 = frame(1, QStringLiteral("Select Message Service:"));
    optNuvoclient = named(new QRadioButton(QStringLiteral("Nuvoclient"), f1), "optNuvoclient");
    lblNuvonote = named(wrapped(new QLabel(QStringLiteral("Provides more features and message capability.  Is required "
                                                          "to be installed and running on client computers."),
                                           f1)),
                        "lblNuvonote");
    optMessenger = named(new QRadioButton(QStringLiteral("Windows Messenger Service"), f1), "optMessenger");
    lblMessNote = named(wrapped(new QLabel(QStringLiteral("Simple format, just sends a plain text message.  No install "
                                                          "required on client computers. (Messenger service MUST be "
                                                          "running on clients to receive message)."),
                                           f1)),
                        "lblMessNote");
    bindClick(optNuvoclient, [this] { optNuvoclient_Click(); });
    bindClick(optMessenger, [this] { optMessenger_Click(); });
    // These defaults match what optNuvoclient_Click sets: Nuvoclient checked, its note enabled and
    // the Messenger note disabled.
    optNuvoclient->setChecked(true);
    lblMessNote->setEnabled(false);
    auto* modes = new QVBoxLayout(f1);
    for (QWidget* w : std::initializer_list<QWidget*>{optNuvoclient, lblNuvonote, optMessenger, lblMessNote})
        modes->addWidget(w);
    modes->addStretch();

    QGroupBox* f2 = frame(2, QStringLiteral("Select Your Target:"));
    optSingle = named(new QRadioButton(QStringLiteral("Single Computer"), f2), "optSingle");
    optDomain = named(new QRadioButton(QStringLiteral("Domain (Messenger Service Only)"), f2), "optDomain");
    optGroup = named(new QRadioButton(QStringLiteral("Group"), f2), "optGroup");
    txtTarget = named(new QLineEdit(f2), "txtTarget");
    FileGroupDir = named(new FileListBox(f2), "FileGroupDir");
    // Only "*.mit" files are listed. The list stays disabled until the Group option is chosen.
    FileGroupDir->setPattern(QStringLiteral("*.mit"));
    bindClick(optSingle, [this] { optSingle_Click(); });
    bindClick(optDomain, [this] { optDomain_Click(); });
    bindClick(optGroup, [this] { optGroup_Click(); });
    optSingle->setChecked(true);
    FileGroupDir->setEnabled(false);
    auto* targets = new QGridLayout(f2);
    targets->addWidget(optSingle, 0, 0);
    targets->addWidget(optDomain, 1, 0);
    // The target box spans the Single and Domain rows, since both take a typed name.
    targets->addWidget(txtTarget, 0, 1, 2, 1, Qt::AlignTop);
    targets->addWidget(optGroup, 2, 0, Qt::AlignTop);
    targets->addWidget(FileGroupDir, 2, 1);

    QGroupBox* f3 = frame(3, QStringLiteral("Nuvoclient Title and Headline:"));
    txtHeadline = named(new QLineEdit(f3), "txtHeadline");
    txtTitle = named(new QLineEdit(f3), "txtTitle");
    auto* titles = new QVBoxLayout(f3);
    titles->addWidget(new QLabel(QStringLiteral("Message Headline (Subject):"), f3));
    titles->addWidget(txtHeadline);
    titles->addWidget(new QLabel(QStringLiteral("Window Title:"), f3));
    titles->addWidget(txtTitle);
    titles->addStretch();

    QGroupBox* f4 = frame(4, QStringLiteral("Nuvoclient Date/Time and From:"));
    chkDate = named(new QCheckBox(QStringLiteral("Show Date on Client"), f4), "chkDate");
    chkTime = named(new QCheckBox(QStringLiteral("Show Time on Client"), f4), "chkTime");
    txtFrom = named(new QLineEdit(f4), "txtFrom");
    chkDate->setChecked(true);
    chkTime->setChecked(true);
    auto* dateTime = new QVBoxLayout(f4);
    dateTime->addWidget(chkDate);
    dateTime->addWidget(chkTime);
    dateTime->addWidget(new QLabel(QStringLiteral("From:"), f4));
    dateTime->addWidget(txtFrom);
    dateTime->addStretch();

    QGroupBox* f5 = frame(5, QStringLiteral("Nuvoclient TimeOut:"));
    chkTimeOut = named(new QCheckBox(QStringLiteral("Enable Time Out of Message on client."), f5), "chkTimeOut");
    butAdd = named(new QPushButton(QStringLiteral("+"), f5), "butAdd");
    butMinus = named(new QPushButton(QStringLiteral("-"), f5), "butMinus");
    lblMessShow = named(new QLabel(f5), "lblMessShow");
    chkTimeOut->setChecked(true);
    bindClick(chkTimeOut, [this] { chkTimeOut_Click(); });
    connect(butAdd, &QPushButton::clicked, this, [this] { butAdd_Click(); });
    connect(butMinus, &QPushButton::clicked, this, [this] { butMinus_Click(); });
    auto* timeOut = new QGridLayout(f5);
    timeOut->addWidget(chkTimeOut, 0, 0, 1, 3);
    timeOut->addWidget(butAdd, 1, 0);
    timeOut->addWidget(butMinus, 1, 1);
    timeOut->addWidget(lblMessShow, 1, 2);
    timeOut->setRowStretch(2, 1);

    QGroupBox* f6 = frame(6, QStringLiteral("Nuvoclient Message Type:"));
    optPlain = named(new QRadioButton(QStringLiteral("Plain Text"), f6), "optPlain");
    optHTML = named(new QRadioButton(QStringLiteral("HTML File"), f6), "optHTML");
    lblFilename = named(new QLabel(QStringLiteral("HTML File Path:"), f6), "lblFilename");
    txtHTMLfile = named(new QLineEdit(f6), "txtHTMLfile");
    butBrowse = named(new QPushButton(QStringLiteral("Browse"), f6), "butBrowse");
    bindClick(optPlain, [this] { optPlain_Click(); });
    bindClick(optHTML, [this] { optHTML_Click(); });
    connect(butBrowse, &QPushButton::clicked, this, [this] { butBrowse_Click(); });
    optPlain->setChecked(true);
    // The HTML widgets start disabled, to match Plain Text being checked.
    for (QWidget* html : std::initializer_list<QWidget*>{lblFilename, txtHTMLfile, butBrowse})
        html->setEnabled(false);
    auto* format = new QGridLayout(f6);
    format->addWidget(optPlain, 0, 0, 1, 2);
    format->addWidget(optHTML, 1, 0, 1, 2);
    format->addWidget(lblFilename, 2, 0, 1, 2);
    format->addWidget(txtHTMLfile, 3, 0);
    format->addWidget(butBrowse, 3, 1);
    format->setRowStretch(4, 1);

    QGroupBox* f7 = frame(7, QStringLiteral("Message:"));
    txtMessage = named(new MultiLineBox(f7), "txtMessage");
    txtMessage->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    (new QVBoxLayout(f7))->addWidget(txtMessage);

    // Each option group is coloured once here, as its option handlers do again on every click.
    colour({optNuvoclient, optMessenger});
    colour({optSingle, optDomain, optGroup});
    colour({optPlain, optHTML});
}

void frmWizard::Form_Load()
{
    // On a fresh window the reset changes nothing but the message, the minutes, the list and the step.
    ResetWizard();
    ShowWizardStep();
}

void frmWizard::Form_Activate()
{
    // Groups created or deleted while the wizard was away are listed (the chosen one stays chosen).
    FileGroupDir->Refresh();
    // Redrawing repeats the current step's side effects. For example, at step 2 with Nuvoclient
    // the target goes back to Single.
    ShowWizardStep();
}

void frmWizard::Form_Unload()
{
    // The reset means the next opening starts at step 0 with a fresh message.
    ResetWizard();
    hide();
    program_.mainform().show();
}

void frmWizard::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Only shows the program asks for itself count; a show caused by the window system, such as
    // restoring the window, does not call Form_Activate.
    if (!event->spontaneous())
        Form_Activate();
}

void frmWizard::focusMoved(QWindow* now)
{
    // before is a QPointer, so a window destroyed in the meantime reads as null and fails the test
    // below.
    const QPointer<QWindow> before = lastFocus_;
    lastFocus_ = now;
    // Coming back from a message box or a file dialog, or from another program, is no change of
    // the program's active window.
    if (now && now == windowHandle() && isVisible() && before && before != now && before->modality() == Qt::NonModal)
        Form_Activate();
}

void frmWizard::closeEvent(QCloseEvent* event)
{
    // The wizard is reset and hidden, and the main window shown, before the close is accepted and
    // the program unloads the wizard.
    Form_Unload();
    event->accept();
    program_.unloadFrmWizard();
}

void frmWizard::colour(std::initializer_list<QRadioButton*> options)
{
    // The colour passed is the application palette's button-text colour.
    colourOptions(options, QApplication::palette().color(QPalette::ButtonText));
}

void frmWizard::hideFrames(int from, int to)
{
    // The range is inclusive; callers pass bounds between 0 and 7.
    for (int step = from; step <= to; ++step)
        frmStep[step]->setVisible(false);
}

void frmWizard::showStep(int step, const QString& question, const QStringList& help)
{
    lblQuestion->setText(question);
    // The help paragraphs are joined with a blank line between each.
    txtDetail->setText(help.join(QStringLiteral("\r\n\r\n")));
    // Only the two neighbouring frames are hidden, which is enough for a one-step move. Callers
    // that jump, such as 3 to 7 or 7 to 2, hide the frames themselves first. The step < 7 test
    // keeps step + 1 among the frames buildSteps makes.
    if (step > 0)
        frmStep[step - 1]->setVisible(false);
    if (step < 7)
        frmStep[step + 1]->setVisible(false);
    frmStep[step]->setVisible(true);
}

void frmWizard::ShowWizardStep()
{
    forms::mainform& main = program_.mainform();
    // With the Messenger service the steps of the Nuvo client's options are skipped.
    if (m1_.WizardStep == 3 && optMessenger->isChecked()) {
        // The target is copied here because the step 3 case, which would copy it, is skipped.
        // hideFrames(0, 6) leaves frame 7 for showStep below.
        copyTarget();
        m1_.WizardStep = 7;
        hideFrames(0, 6);
    }
    const int step = m1_.WizardStep;
    // Steps 0 to 7 show as "Step 1 of 8" to "Step 8 of 8"; at step 8 the title keeps its last
    // text.
    if (step >= 0 && step <= 7)
        setWindowTitle(QStringLiteral("Corvane Wizard - Step %1 of 8").arg(step + 1));

    switch (step) {
    case 0:
        // Each pass starts from the alias in use, so a sender left as it is keeps it.
        txtFrom->setText(program_.frmOptions().txtAlias->text());
        hideFrames(1, 7);
        showStep(0, QStringLiteral(" Welcome to the Corvane Wizard!"),
                 {QStringLiteral("The Corvane wizard will guide you through the stages of creating a message to send "
                                 "to your client PCs."),
                  QStringLiteral("The steps vary depending on the options you chose.  This section will describe the "
                                 "options in more detail."),
                  QStringLiteral("You select your chosen option in the section opposite and click Next to proceed to "
                                 "the next step."),
                  QStringLiteral("Press Next to begin creating a message...")});
        // Back is unavailable on the first step.
        butBack->setEnabled(false);
        break;
    case 1:
        showStep(1, QStringLiteral("(Q): How will your clients receive the message?"),
                 {QStringLiteral("Corvane has two ways to send messages.  One is by using Nuvoclient and the other is "
                                 "using the built in Windows Messenger Service. "),
                  QStringLiteral("For a computer to receive an Nuvoclient message it must have the Nuvoclient program "
                                 "installed and running at the time of the message."),
                  QStringLiteral("For a client to receive a Windows Messenger Service message it must have the "
                                 "messenger service running at the time of the message."),
                  QStringLiteral("Nuvoclient provides many more features then the standard messenger service which "
                                 "just allows plain text.")});
        butBack->setEnabled(true);
        break;
    case 2:
        m1_.ApplyTargetSwitches();
        showStep(2, QStringLiteral("(Q): What is your message target?"),
                 {QStringLiteral("Your message can be sent to a Group of computers or a single computer or DOMAIN "
                                 "(Messenger service only)."),
                  QStringLiteral("Groups are a collection of 'nodes' which are computers in a group.  You create and "
                                 "manage groups in the Group Management section of Corvane."),
                  QStringLiteral("For a target you can specify a hostname or IP Address."),
                  QStringLiteral("DOMAIN broadcasts are only available with the messenger service.  Type in the "
                                 "NETBIOS name for the domain to be broadcast, not the full DNS name.")});
        // With Nuvoclient the main window is set to Winsock, and Domain is disabled with Single
        // selected, since a domain target is for the Messenger service only.
        if (optNuvoclient->isChecked()) {
            chooseOption(main.optWinsock);
            optDomain->setEnabled(false);
            selectOption(optSingle);
        } else if (optMessenger->isChecked()) {
            chooseOption(main.optMessenger);
            // Domain becomes available only when m1_.DomainEnabled equals 0.
            optDomain->setEnabled(m1_.DomainEnabled == 0);
        }
        break;
    case 3:
        showStep(3, QStringLiteral("(Q): Whats the Message subject/headline and Window Box Title?"),
                 {QStringLiteral("You have selected to send your message via Nuvoclient.  Nuvoclient has a main "
                                 "headline and a window box title."),
                  QStringLiteral("The Headline is the main subject line at the top of the message box."),
                  QStringLiteral("The Window Title is the Name in the Window area of the Message box, most people put "
                                 "their company/dept name here.")});
        // Reached with Nuvoclient only; with Messenger the jump above has already moved past this
        // case.
        copyTarget();
        break;
    case 4:
        showStep(4, QStringLiteral("(Q): Do you want to show the date/time on the client?"),
                 {QStringLiteral("Nuvoclient allows you to set if the Date or Time is shown on the client computer."),
                  QStringLiteral("This is important when messages are sent and they have no relevance to the "
                                 "date/time when they were sent.  It will show as 'disabled' on the client if the "
                                 "boxes are unticked."),
                  QStringLiteral("The From section will display on the client as the message sender (originator).  "
                                 "So type in your name or department to show where the message came from.")});
        // An alias that the administrator has fixed is not the wizard's to change.
        txtFrom->setEnabled(program_.frmOptions().txtAlias->isEnabled());
        // Step 4 copies the titles typed at step 3 into the main window.
        main.txtWintitle->setText(txtTitle->text());
        main.txtMainHeadline->setText(txtHeadline->text());
        break;
    case 5: {
        showStep(5, QStringLiteral("(Q): Do you want the message to close after a set amount of time?"),
                 {QStringLiteral("Nuvoclient allows you to set a time (minutes) for a message to be displayed on the "
                                 "client."),
                  QStringLiteral("This is useful for messages that are important for a limited time and would cause "
                                 "confusion if the message was to be displayed until the user closed the message "
                                 "(Which could be anytime if no limit is set)."),
                  QStringLiteral("To display the message until the user clicks 'Close Message' just untick the box "
                                 "opposite.")});
        showMinutes();
        // The date and time ticks chosen at step 4 go into the main window.
        setTicked(main.chkDate, chkDate->isChecked());
        setTicked(main.chkTime, chkTime->isChecked());
        QLineEdit* alias = program_.frmOptions().txtAlias;
        // txtFrom becomes the Options alias only while that box is enabled.
        if (alias->isEnabled())
            alias->setText(txtFrom->text());
        break;
    }
    case 6:
        showStep(6, QStringLiteral("(Q): What type of message format do you want to send?"),
                 {QStringLiteral("Nuvoclient allows you to send a message to your clients as plain text or a HTML "
                                 "page."),
                  QStringLiteral("Plain text is great for simple messages that do not require formatting for fonts or "
                                 "images.  Its easy to read and fast to create (No external editing required)."),
                  QStringLiteral("HTML files are excellent for sending messages that require pictures/diagrams or "
                                 "complex tables of information.  HTML files are created outside Corvane (with your "
                                 "favourite editor) and then you can select the file to be sent to the client to be "
                                 "displayed in the Nuvoclient message box.")});
        // The timeout tick and the wizard's minutes go into the main window. m1_.TimeOutMinutes is
        // overwritten with the wizard's count.
        setTicked(main.chkTimeOut, chkTimeOut->isChecked());
        m1_.TimeOutMinutes = m1_.WizardTimeoutMinutes;
        main.showMinutes();
        break;
    case 7: {
        // A page to send leaves no text to type: the format step stays on the screen.
        const bool page = optNuvoclient->isChecked() && optHTML->isChecked();
        // Without the message step, the question, help and frame of step 6 stay on screen, while
        // the title reads step 8.
        if (!page)
            showStep(7, QStringLiteral("(Q): What message text do you want to send?"),
                     {QStringLiteral("Here you type in the message that you want to send to your client computers."),
                      QStringLiteral("When you click Finish you will be sent back to the Corvane Server where you can "
                                     "SEND/PREVIEW or SCHEDULE your newly created message."),
                      QStringLiteral("Thank you for using the Corvane Message Wizard.")});
        // Finish replaces Next whether or not the message frame is shown.
        butFwd->setText(kFinish);
        if (page) {
            chooseOption(main.optHTML);
            main.txtPathtoHTML->setText(txtHTMLfile->text());
        } else {
            chooseOption(main.optPlain);
        }
        break;
    }
    case 8: {
        // An HTML message is shown from the path copied at step 7; otherwise the typed text goes
        // into the main message box.
        if (optNuvoclient->isChecked() && optHTML->isChecked())
            main.showHtmlMessage();
        else
            main.messtext->setText(txtMessage->text());
        // The Finish text marks a step 8 reached by Next from step 7. The reset sets the step back
        // to 0 before the wizard hides.
        if (butFwd->text() == kFinish) {
            ResetWizard();
            hide();
            main.show();
        }
        // The completion message appears after the wizard has been hidden and the main window
        // shown.
        m1_.dialogs().msgBox(QStringLiteral("The message wizard is now complete.  All the information has been entered "
                                            "into Corvane to send your message distribution.\r\n\r\nClick the Send Now "
                                            "button to begin sending your message!"),
                             MsgButtons::Ok, MsgIcon::Information, QStringLiteral("Corvane - Wizard Completed"));
        break;
    }
    default: break;
    }
}

// The target of step 2 goes into the main window: its option first, whose handler empties the box.
void frmWizard::copyTarget()
{
    forms::mainform& main = program_.mainform();
    if (optSingle->isChecked()) {
        chooseOption(main.tab1opt2);
        main.tab1sendcpu->setText(txtTarget->text());
    } else if (optDomain->isChecked()) {
        chooseOption(main.tab1opt3);
        main.tab1sendcpu->setText(txtTarget->text());
    } else if (optGroup->isChecked()) {
        chooseOption(main.tab1opt1);
        const QString group = FileGroupDir->fileName();
        // The send tab's list shows the same group, with its count, as the operator's click would.
        if (!group.isEmpty() && main.tab1filelist->selectFile(group))
            main.tab1filelist_Click();
        else
            main.tab1filelist->clearSelection();
        // The selected group file is set even when no group is chosen, which stores an empty name.
        m1_.SelectedGroupFile = group;
    }
}

void frmWizard::butFwd_Click()
{
    // Next adds one with no upper check. Step 8 is the last step with a case, and higher numbers
    // fall to default and do nothing.
    m1_.WizardStep = static_cast<std::int16_t>(m1_.WizardStep + 1);
    ShowWizardStep();
}

void frmWizard::butBack_Click()
{
    // Back from the message step with the Messenger service returns to the target step.
    if (m1_.WizardStep == 7 && optMessenger->isChecked()) {
        // Setting 3 makes the decrement below land on 2. hideFrames(1, 7) clears frame 7, which
        // showStep(2) would not hide on its own, since it hides only frames 1 and 3.
        m1_.WizardStep = 3;
        hideFrames(1, 7);
    }
    // Back always restores Next, so a later step 8 is reached only through step 7 setting Finish
    // again.
    butFwd->setText(kNext);
    m1_.WizardStep = static_cast<std::int16_t>(m1_.WizardStep - 1);
    ShowWizardStep();
}

void frmWizard::showMinutes()
{
    lblMessShow->setText(chkTimeOut->isChecked()
                             ? minutesText(m1_.WizardTimeoutMinutes)
                             : QStringLiteral("The message will Show until the user closes the message window."));
}

void frmWizard::butAdd_Click()
{
    // Only the wizard's count and label change; m1_.TimeOutMinutes is left alone until step 6
    // copies the count.
    m1_.WizardTimeoutMinutes = oneMinuteMore(m1_.WizardTimeoutMinutes);
    lblMessShow->setText(minutesText(m1_.WizardTimeoutMinutes));
}

void frmWizard::butMinus_Click()
{
    m1_.WizardTimeoutMinutes = oneMinuteLess(m1_.WizardTimeoutMinutes);
    lblMessShow->setText(minutesText(m1_.WizardTimeoutMinutes));
}

void frmWizard::chkTimeOut_Click()
{
    // The plus and minus buttons are usable only while the timeout is ticked.
    butAdd->setEnabled(chkTimeOut->isChecked());
    butMinus->setEnabled(chkTimeOut->isChecked());
    showMinutes();
}

void frmWizard::butBrowse_Click()
{
    // A cancelled dialog returns empty. m1_.HtmlPath then becomes empty while the box keeps its
    // previous path.
    m1_.HtmlPath = m1_.dialogs().openFileName(QStringLiteral("Select a HTML File to import..."), QString(),
                                              QStringLiteral("HTML Files (*.htm*)"));
    if (!m1_.HtmlPath.isEmpty())
        txtHTMLfile->setText(m1_.HtmlPath);
}

void frmWizard::optNuvoclient_Click()
{
    lblNuvonote->setEnabled(true);
    lblMessNote->setEnabled(false);
    colour({optNuvoclient, optMessenger});
}

void frmWizard::optMessenger_Click()
{
    lblMessNote->setEnabled(true);
    lblNuvonote->setEnabled(false);
    colour({optNuvoclient, optMessenger});
}

void frmWizard::optSingle_Click()
{
    // The typed target is used and the group list is disabled; the group choice is kept.
    txtTarget->setEnabled(true);
    FileGroupDir->setEnabled(false);
    colour({optSingle, optDomain, optGroup});
}

// A domain's name is typed as a computer's is.
void frmWizard::optDomain_Click()
{
    optSingle_Click();
}

void frmWizard::optGroup_Click()
{
    FileGroupDir->setEnabled(true);
    txtTarget->setEnabled(false);
    // Choosing a group empties the typed target, so switching back to Single starts with a blank
    // box.
    txtTarget->clear();
    colour({optSingle, optDomain, optGroup});
}

void frmWizard::optHTML_Click()
{
    // The HTML path widgets become usable only with the HTML option.
    for (QWidget* html : std::initializer_list<QWidget*>{lblFilename, butBrowse, txtHTMLfile})
        html->setEnabled(true);
    colour({optPlain, optHTML});
}

void frmWizard::optPlain_Click()
{
    for (QWidget* html : std::initializer_list<QWidget*>{lblFilename, butBrowse, txtHTMLfile})
        html->setEnabled(false);
    colour({optPlain, optHTML});
}

void frmWizard::ResetWizard()
{
    // The reset covers only the message text, the minutes, the group list folder, the step, the
    // buttons, the target option and frames 1 to 7. The service, titles, ticks and format keep
    // their previous choices, and frame 0 is left for ShowWizardStep to show.
    txtMessage->setText(m1_.TemplateText);
    m1_.WizardTimeoutMinutes = m1_.TimeOutMinutes;
    FileGroupDir->setPath(m1_.GroupsPath);
    m1_.WizardStep = 0;
    butFwd->setText(kNext);
    butBack->setEnabled(false);
    selectOption(optSingle);
    hideFrames(1, 7);
}

} // namespace corvane::forms
