/*
 * Builds and runs the program's main window: a menu bar, five tabs, an Exit button and a status
 * bar whose left panel Timer1 returns to "Status: Idle". Form_Load fills the program-wide Module1
 * state with paths, reads the 21-line settings file by position through LoadIniSettings, and
 * applies those values to this window and to the options window. It then refuses some systems and
 * either runs the command line unattended or shows this window or the splash. SetStatus and
 * Timer1_Timer share StatusTicks and StatusTickCount. Exit_Click saves the settings and asks
 * before losing them. MultiLineBox converts between the CRLF line ends the program stores and the
 * single breaks its editor holds.
 */
#include "console/mainform.h"

#include "assistants/frmOptions.h"
#include "console/frmSplash.h"
#include "console/program.h"
#include "engine/general.h"
#include "engine/textfile.h"

#include <QFile>
#include <QHBoxLayout>
#include <QMenuBar>
#include <QScreen>
#include <QVBoxLayout>
#include <cstdlib>

namespace corvane::forms {

// Tab moves on to the next control, as in every other box of the program; a message has no tabs.
MultiLineBox::MultiLineBox(QWidget* parent) : QPlainTextEdit(parent)
{
    setTabChangesFocus(true);
}

// Every line end comes back as CRLF. For example, "a", Shift+Enter, "b" gives "a\r\nb".
QString MultiLineBox::text() const
{
    // The document's own characters: its plain-text form turns a no-break space (byte A0 of the
    // code page, and the second byte of many UTF-8 letters) into a space, which the file would keep.
    QString text = document()->toRawText();
    for (QChar& c : text) {
        if (c == QChar::ParagraphSeparator || c == QChar::LineSeparator) // a block's end; Shift+Enter
            c = QLatin1Char('\n');
    }
    // This runs after the separator loop, so every kind of break ends up as exactly one CRLF.
    text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return text;
}

void MultiLineBox::setText(const QString& text)
{
    QString plain = text;
    // The reverse of text(): each stored CRLF becomes one break rather than a stray CR plus a
    // break, so setText followed by text() gives back the same CRLF string.
    plain.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    setPlainText(plain);
}

mainform::mainform(Program& program) : program_(program), m1_(program.module1())
{
    setObjectName(QStringLiteral("mainform"));
    setWindowTitle(QStringLiteral("Corvane Server v8.0"));

    // The menus are built before the tabs and the wiring calls below.
    buildMenus();

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    SSTab1 = new QTabWidget(central);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    SSTab1->addTab(buildCreateMessageTab(), QStringLiteral("Create Message"));
    SSTab1->addTab(buildGroupTab(), QStringLiteral("Group Management"));
    SSTab1->addTab(buildHostsTab(), QStringLiteral("Hosts File"));
    SSTab1->addTab(buildLogsTab(), QStringLiteral("Distribution Logs"));
    SSTab1->addTab(buildClientOptionsTab(), QStringLiteral("Client Options"));
    layout->addWidget(SSTab1);
    butExitMain = new QPushButton(QStringLiteral("Exit"), central);
    butExitMain->setObjectName(QStringLiteral("butExitMain"));
    connect(butExitMain, &QPushButton::clicked, this, [this] { butExitMain_Click(); });
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(butExitMain);
    layout->addLayout(bottom);
    setCentralWidget(central);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusPanel1 = new QLabel(QStringLiteral("Status: Idle"), StatusBar1);
    StatusPanel1->setObjectName(QStringLiteral("Panel1"));
    StatusPanel2 = new QLabel(StatusBar1);
    StatusPanel2->setObjectName(QStringLiteral("Panel2"));
    StatusBar1->addWidget(StatusPanel1, 1);
    StatusBar1->addPermanentWidget(StatusPanel2);
    setStatusBar(StatusBar1);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // Each tick is 0.8 s, so SetStatus(5, ...) keeps its text for about 4 seconds.
    Timer1->setInterval(800);
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1_Timer(); });

    wirePreviewMenus();
    wireTabs();
    wireSchedule();
    // The window opens as large as its tabs ask (the logs' columns), not at the toolkit's first size
    // of two thirds of the screen, and leaves a margin of the screen around it.
    const QSize screenSize = screen()->availableSize();
    // For example, on a 1920x1080 available area the window is capped at 1728x972, and a smaller
    // size hint is used as it stands.
    resize(sizeHint().boundedTo(QSize(screenSize.width() * 9 / 10, screenSize.height() * 9 / 10)));
}

mainform::~mainform() = default;

void mainform::buildMenus()
{
    QMenuBar* bar = menuBar();
    // Adds an action to a menu. A null handler leaves it unconnected, which is the case for Save,
    // Open, Send, Preview and Schedule here.
    const auto item = [this](QMenu* menu, const char* name, const QString& caption, void (mainform::*handler)()) {
        QAction* action = menu->addAction(caption);
        action->setObjectName(QLatin1String(name));
        if (handler)
            connect(action, &QAction::triggered, this, [this, handler] { (this->*handler)(); });
        return action;
    };
    const auto menu = [bar](const char* name, const QString& caption) {
        QMenu* m = bar->addMenu(caption);
        m->setObjectName(QLatin1String(name));
        return m;
    };
    const auto separator = [](QMenu* menu, const char* name) {
        menu->addSeparator()->setObjectName(QLatin1String(name));
    };
    filemenu = menu("filemenu", QStringLiteral("&File"));
    mnuWizard = item(filemenu, "mnuWizard", QStringLiteral("Message &Wizard..."), &mainform::mnuWizard_Click);
    separator(filemenu, "filesep4");
    mnuSaveMess = item(filemenu, "mnuSaveMess", QStringLiteral("&Save Message..."), nullptr);
    mnuOpenMess = item(filemenu, "mnuOpenMess", QStringLiteral("&Open Message..."), nullptr);
    separator(filemenu, "filesep");
    Exit = item(filemenu, "Exit", QStringLiteral("E&xit"), &mainform::Exit_Click);

    mnuMessage = menu("mnuMessage", QStringLiteral("&Message"));
    mnuSend = item(mnuMessage, "mnuSend", QStringLiteral("Send &Now"), nullptr);
    mnuPreview = item(mnuMessage, "mnuPreview", QStringLiteral("&Preview"), nullptr);
    separator(mnuMessage, "filesep2");
    mnuSchedule = item(mnuMessage, "mnuSchedule", QStringLiteral("&Schedule"), nullptr);
    // The three sending actions start disabled.
    for (QAction* send : {mnuSend, mnuPreview, mnuSchedule})
        send->setEnabled(false);

    menuEdit = menu("menuEdit", QStringLiteral("&Edit"));
    menuOptions = item(menuEdit, "menuOptions", QStringLiteral("&Options"), &mainform::menuOptions_Click);

    menuGroups = menu("menuGroups", QStringLiteral("&Group(s)"));
    menuManually =
        item(menuGroups, "menuManually", QStringLiteral("&Edit Group File as Text..."), &mainform::menuManually_Click);
    menuAdvancedGroup = item(menuGroups, "menuAdvancedGroup", QStringLiteral("&Advanced Group Creation"),
                             &mainform::menuAdvancedGroup_Click);

    help = menu("help", QStringLiteral("&Help"));
    menuHelp = item(help, "menuHelp", QStringLiteral("&Help files..."), &mainform::menuHelp_Click);
    mnuEmailTech = item(help, "mnuEmailTech", QStringLiteral("&E-Mail Tech Support..."), &mainform::mnuEmailTech_Click);
    separator(help, "helpsep");
    Aboutmenu = item(help, "Aboutmenu", QStringLiteral("&About"), &mainform::Aboutmenu_Click);
}

QString mainform::panelText(int panel) const
{
    // Any panel number other than 1, for example 0, gives panel 2's text.
    return panel == 1 ? StatusPanel1->text() : StatusPanel2->text();
}

QString mainform::TrimAtNull(const QString& text)
{
    // Keeps the text before the first NUL. For example, "abc", NUL, "def" gives "abc"; text with
    // no NUL is returned whole.
    const qsizetype nul = text.indexOf(QChar(0));
    return nul < 0 ? text : text.left(nul);
}

QString mainform::GetWindowsDir()
{
    return TrimAtNull(program_.platform().system->windowsDirectory());
}

void mainform::LoadIniSettings()
{
    m1_.GetFreeFileNumber();
    const ReadResult read = readTextLines(m1_.SettingsFile);
    QStringList problems;
    if (!read.ok)
        problems << QStringLiteral("the file could not be read: ") + read.error;
    else if (read.lines.size() < 21)
        problems << QStringLiteral("it holds %1 of its 21 lines").arg(read.lines.size());

    // Each line's value by position; a missing or damaged line keeps the setting's default.
    const auto value = [&](int line, QString& out) {
        // A line past the end gives no new problem, because the line count above has already been
        // reported.
        if (line >= read.lines.size())
            return false;
        if (!keyValue(read.lines[line], out)) {
            // Problems are reported with 1-based line numbers, while the lambdas take 0-based
            // indexes.
            problems << QStringLiteral("line %1 has no \"=\"").arg(line + 1);
            return false;
        }
        return true;
    };
    const auto text = [&](int line, QString& setting) {
        QString v;
        if (value(line, v))
            setting = v;
    };
    const auto number = [&](int line, std::int16_t& setting) {
        QString v;
        if (!value(line, v))
            return;
        std::int16_t n = 0;
        // A value that is not a number or is out of range, such as "40000", leaves the setting at
        // its default.
        if (toInt16(v, n))
            setting = n;
        else
            problems << QStringLiteral("line %1 does not hold a number between -32768 and 32767").arg(line + 1);
    };

    QString hosts = QStringLiteral("/etc/hosts");
    text(0, hosts);
    m1_.HostsPath = hosts;
    number(1, m1_.PrefixEnabled);
    QString prefix = QStringLiteral("NONE");
    text(2, prefix);
    // Filling the prefix box creates the options window, whose load locates the hosts file.
    program_.frmOptions().txtPrefix->setText(prefix);
    number(3, m1_.LogMessages);
    number(4, m1_.DomainEnabled);
    number(5, m1_.ShowSplash);
    text(6, m1_.AliasName);
    text(7, m1_.SendAsIP);
    text(8, m1_.ServiceName);
    number(9, m1_.ClientPort);
    text(10, m1_.WinTitle);
    text(11, m1_.ShowDate);
    text(12, m1_.ShowTime);
    text(13, m1_.UseTimeOut);
    number(14, m1_.TimeOutMinutes);
    text(15, m1_.EnableCpuTarget);
    text(16, m1_.EnableGroupTarget);
    text(17, m1_.EnableGroupManage);
    text(18, m1_.EnableHostManage);
    text(19, m1_.EnableFrom);
    text(20, m1_.BootLog);

    // A clean file shows no box.
    if (problems.isEmpty())
        return;
    // The damaged file is kept aside before anything can write the settings again.
    QString kept;
    const QString copy = m1_.SettingsFile + QStringLiteral(".damaged");
    QByteArray damaged;
    // The copy is named in the box only when both the read and the write succeed; otherwise the
    // box still appears, without that sentence.
    if (readFileBytes(m1_.SettingsFile, fileSize(m1_.SettingsFile), damaged) && writeWholeFile(copy, damaged))
        kept = QStringLiteral("  The file as it was is kept as ") + copy + QStringLiteral(".");
    m1_.dialogs().msgBox(QStringLiteral("The Corvane.ini file is missing or damaged (") +
                             problems.join(QStringLiteral("; ")) +
                             QStringLiteral(").  Corvane will use default values for the settings it could not "
                                            "read.") +
                             kept,
                         MsgButtons::Ok, MsgIcon::Exclamation, QStringLiteral("Corvane - Information"));
}

// The steps run in order. The settings must be loaded before the mode is selected and the client
// options are read, and the mode must be selected before tab1opt3 is enabled, which tests
// optWinsock.
void mainform::Form_Load()
{
    // 1-2: program-wide state and paths.
    m1_.GroupDirty = 0;
    m1_.CmdLineMode = 0;
    m1_.GroupsPath = m1_.AppPath() + QStringLiteral("/Groups/");
    m1_.MessagesPath = m1_.AppPath() + QStringLiteral("/Messages/");
    m1_.MaxNodesPerGroup = 6000;
    m1_.SocketFile = m1_.AppPath() + QStringLiteral("/socket.txt");
    tab2filelist->setPath(m1_.GroupsPath);
    tab1filelist->setPath(m1_.GroupsPath);

    // 3-4
    m1_.WindowsDir = GetWindowsDir();
    m1_.ComputerName = program_.platform().system->computerName();
    removeCloseCommand(this);

    // 5-6
    LoadIniSettings();
    m1_.LogIfEnabled(QStringLiteral("*** [BOOT] Corvane Server v8.0 Loading"));

    // 7: selecting a mode runs its handler.
    if (m1_.ServiceName == QLatin1String("MESSENGER"))
        selectOption(optMessenger);
    if (m1_.ServiceName == QLatin1String("NUVOCLIENT"))
        selectOption(optWinsock);

    // 8-10: client window options.
    txtWintitle->setText(m1_.WinTitle);
    // Any value other than "YES" or "NO" leaves the box as it was.
    const auto tickFrom = [](QCheckBox* box, const QString& v) {
        if (v == QLatin1String("YES"))
            setTicked(box, true);
        else if (v == QLatin1String("NO"))
            setTicked(box, false);
    };
    tickFrom(chkDate, m1_.ShowDate);
    tickFrom(chkTime, m1_.ShowTime);
    tickFrom(chkTimeOut, m1_.UseTimeOut);
    showTimeOutState();

    // 11: a command line means an unattended run.
    const QString commandLine = program_.commandLine().toLower().trimmed();
    if (!commandLine.isEmpty()) {
        m1_.CmdLineMode = 1;
        m1_.LogIfEnabled(QStringLiteral("[BOOT] Command Line Options Used: ") + commandLine);
    }

    // 12-16: the options window's start-up values.
    frmOptions& options = program_.frmOptions();
    // A ShowSplash other than 1 leaves chkStartup as it is; it is never unticked here.
    if (m1_.ShowSplash == 1)
        options.chkStartup->setChecked(true);
    // With DomainEnabled 1 the option is enabled only outside the Nuvo Client mode chosen in step
    // 7; any value other than 0 or 1 leaves it unchanged.
    if (m1_.DomainEnabled == 0)
        tab1opt3->setEnabled(false);
    else if (m1_.DomainEnabled == 1)
        tab1opt3->setEnabled(!optWinsock->isChecked());
    options.txtAlias->setText(m1_.AliasName);
    // The stored alias "FIRSTRUN" is replaced with the upper-case computer name.
    if (options.txtAlias->text() == QLatin1String("FIRSTRUN"))
        options.txtAlias->setText(upperName(m1_.ComputerName));
    if (m1_.WinVersion == QLatin1String("NT 4")) {
        options.txtAlias->setText(upperName(m1_.ComputerName));
        options.butDefault->setEnabled(false);
        options.Frame6->setEnabled(false);
        options.Frame6->setTitle(QStringLiteral("Message Sent From (Disabled in NT4)"));
        options.txtAlias->setEnabled(false);
    }
    options.Frame5->setTitle(QStringLiteral("Startup"));
    options.Frame5->setEnabled(true);
    options.chkStartup->setEnabled(true);
    setWindowTitle(QStringLiteral("Corvane Server v8.0"));

    // 17: systems the program refuses to run on.
    m1_.WinVersion = program_.wintell().GetOSName();
    static const std::pair<const char*, const char*> refused[] = {
        {"ME", "WindowsME"}, {"98", "Windows98"}, {"95", "Windows95"}};
    // The version name must match exactly. A match ends the program with a failure status, and the
    // return keeps the rest of the load from running.
    for (const auto& [word, name] : refused) {
        if (m1_.WinVersion == QLatin1String(word)) {
            m1_.dialogs().msgBox(QStringLiteral("Corvane does not support sending messages from a %1 computer.  "
                                                "Corvane will now Quit.")
                                     .arg(QLatin1String(name)),
                                 MsgButtons::Ok, MsgIcon::Critical, QStringLiteral("Corvane - Information"));
            program_.platform().end->endNow(EXIT_FAILURE);
            return;
        }
    }

    // 18: the boot line and the splash.
    m1_.LogIfEnabled(QStringLiteral("[BOOT] Windows Version: ") + program_.wintell().SystemName());
    bool heldBack = false;
    // The splash is shown only for an interactive run with ShowSplash 1. heldBack then stops this
    // window from being shown at the end.
    if (m1_.CmdLineMode == 0 && m1_.ShowSplash == 1) {
        hide();
        program_.frmSplash().show();
        heldBack = true;
    }

    // 19: the template and the administrator's switches.
    m1_.LoadTemplate();
    messtext->setText(m1_.TemplateText);
    m1_.ApplyTargetSwitches();

    // 20
    if (m1_.CmdLineMode == 1) {
        // An unattended run returns without showing this window.
        CommandLineRun();
        return;
    }
    if (!heldBack)
        show();
}

void mainform::SetStatus(int ticks, const QString& text)
{
    // Restarting the timer and zeroing the counter give each new message its full count of ticks,
    // even when an earlier one was still counting.
    Timer1->start();
    StatusTickCount = 0;
    StatusTicks = static_cast<std::int16_t>(ticks);
    StatusPanel1->setText(QStringLiteral("Status: ") + text);
}

void mainform::Timer1_Timer()
{
    // At StatusTicks ticks the panel returns to Idle and the timer stops. With StatusTicks at 0 or
    // below the count is never met: the text stays, the timer keeps running, and the counter wraps
    // at 10000, well inside the int16 range.
    StatusTickCount = static_cast<std::int16_t>(StatusTickCount + 1);
    if (StatusTickCount == StatusTicks) {
        StatusTickCount = 0;
        StatusTicks = 0;
        StatusPanel1->setText(QStringLiteral("Status: Idle"));
        Timer1->stop();
    }
    if (StatusTickCount == 10000)
        StatusTickCount = 0;
}

void mainform::Exit_Click()
{
    // Any answer but Yes returns with nothing removed or saved.
    if (m1_.dialogs().msgBox(QStringLiteral("Are you sure you wish to quit Corvane ?"), MsgButtons::YesNo,
                             MsgIcon::None, QStringLiteral("Exit Corvane:")) != MsgAnswer::Yes)
        return;
    // CheckitLogFile is removed only when CheckitLogWritten is 1.
    if (m1_.CheckitLogWritten == 1)
        QFile::remove(m1_.CheckitLogFile);
    switch (m1_.SaveIniSettings()) {
    case Module1::SettingsSave::NotWritten:
        // Ending now would throw away what the operator set: only the operator may choose that.
        if (m1_.dialogs().msgBox(QStringLiteral("The changed settings could not be saved.  Quit Corvane anyway, and "
                                                "lose them?"),
                                 MsgButtons::YesNo, MsgIcon::None, QStringLiteral("Exit Corvane:")) != MsgAnswer::Yes)
            return;
        // A Yes carries on into the failure exit; the exit line is not logged on that path.
        [[fallthrough]];
    // Ends with a failure status and no exit line in the log.
    case Module1::SettingsSave::NotWrittenNothingLost: program_.platform().end->endNow(EXIT_FAILURE); return;
    case Module1::SettingsSave::Written:
    // Both of these outcomes go on to the logged, normal exit below.
    case Module1::SettingsSave::PrefixRefused: break;
    }
    m1_.LogIfEnabled(QStringLiteral("[EXIT] Corvane Closed via Exit Button"));
    program_.platform().end->endNow();
}

void mainform::butExitMain_Click()
{
    // The Exit button takes the same path as the menu's Exit, including its question and the save.
    Exit_Click();
}

} // namespace corvane::forms
