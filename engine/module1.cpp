/*
 * File work and text helpers for the program's shared state. Paths to the settings, template and
 * check log files are fixed at construction from the program folder. Log lines are stamped with
 * the clock's date and time and appended to the error log. Settings saving mixes the module's own
 * fields with values read live from the console, and checks the prefix before anything is written.
 * Failures are shown through dialogs() or, for the error log, dropped, and the program goes on.
 */
#include "engine/module1.h"

#include "engine/textfile.h"

#include <QLocale>
#include <cerrno>
#include <cstdlib>

#include <fcntl.h>

namespace corvane {

Module1::Module1(QString programFolder, Platform& platform, IConsole& console)
    : appPath_(std::move(programFolder)), platform_(platform), console_(console)
{
    SettingsFile = appPath_ + QStringLiteral("/Corvane.ini");
    TemplateFile = appPath_ + QStringLiteral("/template.dat");
    CheckitLogFile = appPath_ + QStringLiteral("/Logs/Checkit.log");
}

void Module1::GetFreeFileNumber()
{
    // Numbers go round 1..511; no caller keeps that many files open at once.
    FileNum = static_cast<std::int16_t>(FileNum % 511 + 1);
}

QString Module1::DateText() const
{
    // Uses the system locale's short format, so a log line's date depends on the machine's locale.
    return QLocale::system().toString(platform_.clock->now().date(), QLocale::ShortFormat);
}

QString Module1::TimeText() const
{
    return platform_.clock->now().time().toString(QStringLiteral("HH:mm:ss"));
}

void Module1::WriteErrorLog(const QString& text)
{
    GetFreeFileNumber();
    // A line reads like "[date - 14:05:09] text", then ends with CR LF in the ANSI encoding.
    const QString line =
        QStringLiteral("[") + DateText() + QStringLiteral(" - ") + TimeText() + QStringLiteral("] ") + text;
    // A log that cannot be written loses its line; the program goes on.
    appendToFile(appPath_ + QStringLiteral("/errorlog.log"), toAnsi(line) + kCrLf);
}

void Module1::OpenInBrowser(const QString& pathOrAddress)
{
    if (platform_.browser->open(pathOrAddress))
        return;
    dialogs().msgBox(QStringLiteral("Corvane could not start a web browser or document viewer to open:\r\n\r\n") +
                         pathOrAddress + QStringLiteral("\r\n\r\nPlease open it by hand."),
                     MsgButtons::Ok, MsgIcon::Exclamation, QStringLiteral("Corvane - Information"));
}

void Module1::OpenUserGuide()
{
    const QString guide = appPath_ + QStringLiteral("/HelpFiles/UserGuide.pdf");
    // Opened only to prove the guide is readable; the box reports the errno that the failed open
    // left.
    if (!openRegularFile(guide, O_RDONLY).isOpen()) {
        ReportUnreadable(QStringLiteral("User Guide"), guide, fileErrorText(errno),
                         QStringLiteral("Please re-install Corvane to restore it."));
        return;
    }
    OpenInBrowser(guide);
}

void Module1::ReportUnreadable(const QString& what, const QString& path, const QString& error,
                               const QString& consequence)
{
    dialogs().msgBox(QStringLiteral("The ") + what + QLatin1Char(' ') + path + QStringLiteral(" could not be read (") +
                         error + QStringLiteral(").  ") + consequence,
                     MsgButtons::Ok, MsgIcon::Exclamation, QStringLiteral("Corvane - File Access Error"));
}

QString Module1::WithFileReason(const QString& text, const QString& path, const QString& reason)
{
    // The result is the text, a blank line, then "path: reason".
    return text + QStringLiteral("\r\n\r\n") + path + QStringLiteral(": ") + reason;
}

void Module1::LogIfEnabled(const QString& text)
{
    // Lines are written only when BootLog is exactly "YES".
    if (BootLog == QLatin1String("YES"))
        WriteErrorLog(text);
}

QStringList Module1::SettingsLines()
{
    // PREFIX is saved as "NONE" while the prefix is disabled, so the prefix box's text reaches the
    // file only when the prefix is enabled.
    return {
        QStringLiteral("HOSTPATH=") + HostsPath,
        QStringLiteral("PREFIXSTATUS=") + QString::number(PrefixEnabled),
        QStringLiteral("PREFIX=") + (PrefixEnabled == 1 ? console_.prefixText() : QStringLiteral("NONE")),
        QStringLiteral("LOGMSGS=") + QString::number(LogMessages),
        QStringLiteral("DOMAIN_ENABLE=") + QString::number(DomainEnabled),
        QStringLiteral("STARTUP=") + QString::number(ShowSplash),
        QStringLiteral("ALIAS=") + console_.aliasText(),
        QStringLiteral("SENDASIP=") + SendAsIP,
        QStringLiteral("SERVICE=") + ServiceName,
        QStringLiteral("PORT=") + QString::number(ClientPort),
        QStringLiteral("WIN_TITLE=") + console_.winTitleText(),
        QStringLiteral("WIN_SHOWDATE=") + ShowDate,
        QStringLiteral("WIN_SHOWTIME=") + ShowTime,
        QStringLiteral("WIN_TIMEOUT=") + UseTimeOut,
        QStringLiteral("WIN_TIMEOUTMIN=") + QString::number(TimeOutMinutes),
        QStringLiteral("ENABLE_CPUTARGET=") + EnableCpuTarget,
        QStringLiteral("ENABLE_GROUPTARGET=") + EnableGroupTarget,
        QStringLiteral("ENABLE_GROUPMANAGE=") + EnableGroupManage,
        QStringLiteral("ENABLE_HOSTMANAGE=") + EnableHostManage,
        QStringLiteral("ENABLE_FROM=") + EnableFrom,
        QStringLiteral("ERRORLOG=") + BootLog,
    };
}

Module1::SettingsSave Module1::SaveIniSettings()
{
    // Taken before the prefix check, so the splash choice stays in the field even when the save is
    // refused.
    ShowSplash = console_.splashTicked() ? 1 : 0;
    if (PrefixEnabled == 1) {
        // Any one of these characters in the prefix refuses the whole save before HostsPath
        // changes or anything is written.
        static const QString refused = QStringLiteral("*'\" /\\[]:;|<>+=,?");
        for (const QChar c : console_.prefixText()) {
            if (refused.contains(c)) {
                dialogs().msgBox(QStringLiteral("Prefix Entered has an Invalid Name (contains: '/\\[]:;|<>+=,?*).  "
                                                "Please enter a different prefix."),
                                 MsgButtons::Ok, MsgIcon::None, QStringLiteral("Corvane - Information"));
                return SettingsSave::PrefixRefused;
            }
        }
    }
    HostsPath = console_.hostsPathLabel();
    GetFreeFileNumber();
    // Written whole and atomically: a failure leaves the old file as it was.
    const QByteArray bytes = keyLines(SettingsLines());
    QString error;
    bool changed = false;
    if (writeWholeFile(SettingsFile, bytes, &error, &changed))
        return SettingsSave::Written;
    // A folder this user may not write refuses every save: what the operator set stays in the
    // windows, and is lost only where the file does not hold it already.
    QByteArray held;
    // Nothing counts as lost when writeWholeFile reports changed, or when the file already holds
    // exactly these bytes. Reading up to one byte past their size makes a longer file compare
    // unequal.
    const bool nothingLost = changed || (readFileBytes(SettingsFile, bytes.size() + 1, held) && held == bytes);
    dialogs().msgBox(
        WithFileReason(QStringLiteral("The Corvane.ini file is Invalid or Corrupt.  Please re-install Corvane"),
                       SettingsFile, error),
        MsgButtons::Ok, MsgIcon::Critical, QStringLiteral("Corvane - Information"));
    return nothingLost ? SettingsSave::NotWrittenNothingLost : SettingsSave::NotWritten;
}

void Module1::LoadTemplate()
{
    GetFreeFileNumber();
    const ReadResult read = readTextLines(TemplateFile);
    if (!read.ok) {
        // On a failed read the template is emptied, so no earlier text survives.
        TemplateText.clear();
        dialogs().msgBox(QStringLiteral("The template.dat file could not be read (") + read.error +
                             QStringLiteral(").  Corvane will start with an empty message template."),
                         MsgButtons::Ok, MsgIcon::Exclamation, QStringLiteral("Corvane - File Access Error"));
        return;
    }
    QString text;
    for (const QString& line : read.lines)
        text += line + QStringLiteral("\r\n");
    // A file holding one empty line builds "\r\n", which counts as no template.
    TemplateText = text == QLatin1String("\r\n") ? QString() : text;
}

bool Module1::IsNameInFolder(const QString& name)
{
    // A name with no path separator that is not "." or ".." passes; an empty name passes too.
    return !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) && name != QLatin1String(".") &&
           name != QLatin1String("..");
}

QString Module1::FileNameFromPath(const QString& path)
{
    // Takes whichever separator comes last: "C:\a/b.txt" gives "b.txt", while a bare "b.txt" gives
    // empty text.
    const qsizetype at = std::max(path.lastIndexOf(QLatin1Char('\\')), path.lastIndexOf(QLatin1Char('/')));
    if (at < 0)
        return {}; // a path with no folder part names no file
    return path.mid(at + 1);
}

} // namespace corvane
