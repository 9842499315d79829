// The distribution: the main window's message to every node of one target, node after node, with
// each node's outcome kept for the delivery-status window and the logs.
#include "engine/module1.h"
#include "engine/netsend.h"
#include "engine/textfile.h"

#include <QScopeGuard>

namespace corvane {

namespace {

// The title shared by this file's information boxes.
const QString kInformation = QStringLiteral("Corvane - Information");

} // namespace

// Builds the box text for a selected group file that cannot be read; the caller's read error goes
// between the brackets.
QString Module1::GroupUnreadableText(const QString& error) const
{
    return QStringLiteral("The group file ") + SelectedGroupFile + QStringLiteral(" cannot be read (") + error +
           QStringLiteral(").  Please check that the group is still in the Groups folder.");
}

// Box text for a group with more lines than one run can hold. The limit it reports is TargetNames'
// size, which SendDistribution sets to 6001 before it checks the count.
QString Module1::GroupTooLargeText(qsizetype lines) const
{
    return QStringLiteral("The group file %1 holds %2 lines; a distribution can send to at most %3 computers.  "
                          "Please split the group.")
        .arg(SelectedGroupFile)
        .arg(lines)
        .arg(TargetNames.size());
}

// A send counts as running while this module's own distribution runs, or while the delivery object
// reports itself busy; a null Delivery counts as not busy.
bool Module1::SendRunning() const
{
    return Distributing || (Delivery && Delivery->Busy());
}

// Returns true after telling the operator why, so the caller returns at once. Returns false, with
// no box, when no send runs.
bool Module1::RefuseWhileSending()
{
    if (!SendRunning())
        return false;
    dialogs().msgBox(QStringLiteral("A message is being sent.  Please wait until it has been sent before you send or "
                                    "preview another."),
                     MsgButtons::Ok, MsgIcon::Information, kInformation);
    return true;
}

void Module1::SendDistribution(const QString& kind)
{
    // The callers refuse a second send before they touch a window; this one has nothing to undo.
    if (RefuseWhileSending())
        return;
    // Set before the first box or delivery so that any send asked for during this run is refused.
    // The scope guard below clears it on every return path.
    Distributing = true;
    // The message this run wrote is its own until the end; another run may then remove the file.
    const auto over = qScopeGuard([this] {
        Distributing = false;
        ReleaseClientMessageFile();
    });
    IConsole& window = console();
    // Each run starts from fresh arrays of 6001 target slots and 10001 group lines, so no result
    // of an earlier run shows under this one.
    TargetNames.assign(6001, QString());
    TargetStatus.assign(6001, QString());
    TargetResult.assign(6001, QString());
    TargetPingUntried.assign(6001, false);
    GroupLines.assign(10001, QString());
    // Read once here; the domain branch reads the box again just before its length check.
    CurrentMessage = window.messageText();

    // A stop before the first node: nothing recorded, the main window back for the operator.
    const auto refuse = [&](const QString& text, MsgIcon icon, const QString& title) {
        if (!text.isEmpty())
            dialogs().msgBox(text, MsgButtons::Ok, icon, title);
        window.showMainWindow();
        window.hideProgressWindow();
    };

    // In client mode 1 the client message file is written before the cancel check, so the guard's
    // release also covers a cancelled send.
    if (ClientMode == 1)
        WriteClientMessageFile(SocketFile);
    const bool unattended = CmdLineMode == 1;
    // A cancelled send records nothing. An unattended run that has already failed only hides the
    // progress window; any other cancelled send brings the main window back.
    if (SendCancelled == QLatin1String("YES")) {
        if (unattended && CmdLineFailed) {
            window.hideProgressWindow();
            return;
        }
        refuse({}, MsgIcon::None, {});
        return;
    }

    // Delivers to one node and stores its Pass or Fail, the delivery's status text and whether its
    // echo went untried, all under the same index as its name.
    const auto deliver = [&](int index, const QString& target, const QString& mode) {
        const bool passed = Delivery->DeliverMessage(target, CurrentMessage, mode);
        TargetStatus[index] = passed ? QStringLiteral("Pass") : QStringLiteral("Fail");
        TargetResult[index] = DeliveryStatus;
        TargetPingUntried[index] = PingUntried;
    };
    // The kind's text picks the target: 1 a group file, 2 one computer, 3 a domain. Text that is
    // no number gives 0 and falls to the last branch.
    const int k = kind.trimmed().toInt();

    if (k == 1) {
        GetFreeFileNumber();
        const ReadResult group = readTextLines(GroupsPath + SelectedGroupFile);
        // An unattended run cannot answer a box, so an unreadable group only marks the command
        // line as failed.
        if (!group.ok) {
            if (unattended) {
                CmdLineFailed = true;
                window.hideProgressWindow();
                return;
            }
            refuse(GroupUnreadableText(group.error), MsgIcon::Exclamation, kInformation);
            return;
        }
        // The bar's step divides by the count, and every line needs its place in the results.
        if (group.lines.isEmpty()) {
            refuse(QStringLiteral("There are No Computers in this group!"), MsgIcon::None, kInformation);
            return;
        }
        // Checked before the copy below writes GroupLines by index. The group is measured against
        // TargetNames (6001), not against the larger GroupLines.
        if (group.lines.size() > qsizetype(TargetNames.size())) {
            refuse(GroupTooLargeText(group.lines.size()), MsgIcon::Exclamation, kInformation);
            return;
        }
        for (qsizetype i = 0; i < group.lines.size(); ++i)
            GroupLines[i] = group.lines[i];
        TargetCount = static_cast<std::int16_t>(group.lines.size());
        LogIfEnabled(QStringLiteral("[MESS] Group Target: ") + SelectedGroupFile + QStringLiteral(" [") +
                     QString::number(TargetCount) + QStringLiteral("][") + ServiceName + QStringLiteral("]"));

        // Starting from an empty bar, 3 nodes give a step of 33.33. The bar shows 33.33, then
        // 66.67. On the third node 66.67 + 33.33 reaches 100, so the bar is set to 100 and the
        // step to 0.
        double step = 100.0 / TargetCount;
        for (int i = 0; i != TargetCount; ++i) {
            double bar = window.progressValue();
            // The bar never passes 100; it reaches it with the last node.
            if (bar + step >= 100) {
                bar = 100;
                step = 0;
            }
            const QString amount = QStringLiteral("Node %1 of %2").arg(i + 1).arg(TargetCount);
            // The node is shown and stored upper-cased, but the delivery gets the line as the
            // group file holds it.
            const QString upper = upperName(GroupLines[i]);
            window.setProgressNode(upper);
            window.setProgressAmount(amount);
            window.setProgressCaption(amount);
            window.setProgressValue(bar + step);
            window.repaintProgress();
            // With no operator watching, the tray text carries the same progress.
            if (unattended)
                platform().tray->setText(amount);
            TargetNames[i] = upper;
            deliver(i, GroupLines[i], QStringLiteral("SINGLE"));
        }
        if (LogMessages == 1) {
            LogType = QStringLiteral("GROUP");
            // The file name loses its last four characters, so "Sales.txt" gives "Sales (Group)".
            LogTarget = SelectedGroupFile.left(SelectedGroupFile.size() - 4) + QStringLiteral(" (Group)");
        }
    } else if (k == 2) {
        const QString name = window.targetBoxText();
        if (name.isEmpty()) {
            refuse(QStringLiteral("You need to enter a Computer to send the message to."), MsgIcon::None, kInformation);
            return;
        }
        const QString upper = upperName(name);
        LogIfEnabled(QStringLiteral("[MESS] Single Target: ") + upper + QStringLiteral("[") + ServiceName +
                     QStringLiteral("]"));
        window.setProgressNode(upper);
        window.setProgressAmount(QStringLiteral("Node 1 of 1"));
        window.setProgressValue(0);
        window.repaintProgress();
        // The computer gets the name as typed; only the shown and stored name is upper-cased.
        deliver(0, name, QStringLiteral("SINGLE"));
        TargetNames[0] = upper;
        TargetCount = 1;
        if (LogMessages == 1) {
            LogType = QStringLiteral("SINGLE");
            LogTarget = TargetNames[0];
        }
        window.setProgressValue(100);
        window.repaintProgress();
    } else if (k == 3) {
        const QString name = window.targetBoxText();
        if (name.isEmpty()) {
            refuse(QStringLiteral("You need to enter a Domain to send the message to."), MsgIcon::None, kInformation);
            return;
        }
        CurrentMessage = window.messageText();
        // The domain limit is 128 characters, checked before anything is logged or shown in
        // progress.
        if (CurrentMessage.size() > 128) {
            refuse(QStringLiteral("Your Message to the Domain/Workgroup cannot be longer then 128 characters.  "
                                  "Please shorten your message or send the message in sections to the "
                                  "Domain/Workgroup."),
                   MsgIcon::Information, QStringLiteral("Corvane - Error"));
            return;
        }
        const QString upper = upperName(name);
        LogIfEnabled(QStringLiteral("[MESS] DOMAIN Target: ") + upper + QStringLiteral("[") + ServiceName +
                     QStringLiteral("]"));
        window.setProgressNode(upper);
        window.setProgressAmount(QStringLiteral("Node (DOMAIN): ") + upper);
        window.setProgressValue(0);
        window.repaintProgress();
        // The " (Domain)" suffix marks this single result as a domain's in the status window and
        // the logs.
        TargetNames[0] = upper + QStringLiteral(" (Domain)");
        TargetCount = 1;
        deliver(0, name, QStringLiteral("DOMAIN"));
        if (LogMessages == 1) {
            LogType = QStringLiteral("DOMAIN");
            LogTarget = TargetNames[0];
        }
        window.setProgressValue(100);
        window.repaintProgress();
    } else {
        // No such target kind: nothing to send to.
        refuse({}, MsgIcon::None, {});
        return;
    }

    // The bar is reset and the progress window unloaded. An operator's run ends with the status
    // window shown. An unattended run writes its sent-log record through a hidden status window,
    // but only when messages are logged, then unloads that window and starts the timer that ends
    // the program.
    window.setProgressValue(0);
    window.unloadProgressWindow();
    if (!unattended) {
        window.showStatusWindow();
        return;
    }
    if (LogMessages == 1) {
        window.loadStatusWindowHidden();
        // A record the log could not take is only flagged; the run still ends.
        if (!window.writeSentLogRecord())
            CmdLineRecordLost = true;
    }
    if (window.statusWindowLoaded())
        window.unloadStatusWindow();
    window.startAutoKillTimer();
}

} // namespace corvane
