/*
 * Helpers that attach behaviour to Qt controls and windows, plus three list widgets and a
 * clickable label. A click handler is kept in a ClickHandler child of its button, so runClick can
 * find and run that same handler when code, not the operator, ticks a box or picks an option;
 * setTicked, selectOption and chooseOption therefore act as a click would. The window helpers
 * install event filters owned by the window: one refuses closes that come from the window system,
 * and another maps Enter and Escape to buttons. FileListBox and FolderListBox rebuild their rows
 * from the file system on each change of path or pattern, and FileListBox keeps its selection by
 * name where it can.
 */
#include "console/controls.h"

#include "engine/textfile.h"

#include <QCloseEvent>
#include <QDir>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QRegularExpression>
#include <QStyle>
#include <QTreeWidgetItemIterator>
#include <QValidator>

namespace corvane {

namespace {

// Holds a handler as a child object of its control, so it is destroyed with the control and
// runClick can find it by type; only bindOptionClick uses wasChosen.
class ClickHandler : public QObject {
public:
    ClickHandler(QObject* parent, std::function<void()> fn) : QObject(parent), fn(std::move(fn)) {}
    std::function<void()> fn;
    bool wasChosen = false;
};

// A validator sees every change of the box's text, the operator's and the code's, and may change
// it; the length stays, so the cursor stays where it was.
class OneLineValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int&) const override
    {
        // The validator always answers Acceptable and never Intermediate or Invalid, so no edit is
        // held back; the text is only rewritten.
        input = oneLine(std::move(input));
        return Acceptable;
    }
};

class CloseRefuser : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Only spontaneous closes, those from outside the application such as the title bar, are
        // refused; a close() called by the program is not spontaneous and still goes through.
        if (event->type() == QEvent::Close && event->spontaneous()) {
            event->ignore();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }
};

class WindowKeys : public QObject {
public:
    WindowKeys(QWidget* window, QPushButton* enter, std::function<void()> escape)
        : QObject(window), window_(window), enter_(enter), escape_(std::move(escape))
    {
    }

    // Sees the keys that no control of the window took for itself.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != window_ || event->type() != QEvent::KeyPress)
            return QObject::eventFilter(watched, event);
        const auto* key = static_cast<QKeyEvent*>(event);
        // Keys held with any modifier except the keypad flag, e.g. Shift+Enter, are left to
        // others; masking the keypad flag lets the numeric keypad's Enter count.
        if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && enter_) {
            auto* focused = qobject_cast<QPushButton*>(window_->focusWidget());
            // A focused, visible push button takes Enter ahead of the default button; the key is
            // consumed even when the chosen button is disabled or hidden and so not clicked.
            QPushButton* button = focused && focused->isVisible() ? focused : enter_.data();
            if (button->isEnabled() && button->isVisible())
                button->click();
            return true;
        }
        if (key->key() == Qt::Key_Escape && escape_) {
            escape_();
            return true;
        }
        return false;
    }

private:
    QWidget* window_;
    // QPointer turns null if the button is destroyed, so the test on enter_ never reaches a
    // deleted button.
    QPointer<QPushButton> enter_;
    std::function<void()> escape_;
};

} // namespace

void bindClick(QAbstractButton* control, std::function<void()> handler)
{
    auto* holder = new ClickHandler(control, std::move(handler));
    // holder is the context object, so the connection ends when holder is destroyed; fn is read at
    // click time.
    QObject::connect(control, &QAbstractButton::clicked, holder, [holder] { holder->fn(); });
}

void bindOptionClick(QRadioButton* option, std::function<void()> handler)
{
    auto* holder = new ClickHandler(option, std::move(handler));
    // pressed arrives before clicked, so wasChosen records whether the option was already ticked
    // before this click; clicking an option that is already chosen then runs no handler.
    QObject::connect(option, &QAbstractButton::pressed, holder,
                     [holder, option] { holder->wasChosen = option->isChecked(); });
    QObject::connect(option, &QAbstractButton::clicked, holder, [holder] {
        if (!holder->wasChosen)
            holder->fn();
    });
}

void runClick(QAbstractButton* control)
{
    // An unbound control has no holder and nothing runs; wasChosen is not consulted, so the
    // handler runs whatever the option's state.
    if (auto* holder = control->findChild<ClickHandler*>(QString(), Qt::FindDirectChildrenOnly))
        holder->fn();
}

void selectOption(QRadioButton* option)
{
    // setChecked emits no clicked signal, so runClick makes the handler call, even when the option
    // was already chosen.
    option->setChecked(true);
    runClick(option);
}

void chooseOption(QRadioButton* option)
{
    if (!option->isChecked())
        selectOption(option);
}

void setTicked(QCheckBox* box, bool ticked)
{
    // An unchanged state returns early, so ticking a box that is already ticked runs no handler.
    if (box->isChecked() == ticked)
        return;
    box->setChecked(ticked);
    runClick(box);
}

void keepOnOneLine(QLineEdit* box)
{
    box->setValidator(new OneLineValidator(box));
}

void removeCloseCommand(QWidget* window)
{
    // Only a window that names its own decorations loses the close button on X11; without the
    // customising hint the window manager draws one that does nothing.
    Qt::WindowFlags flags =
        window->windowFlags() | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint;
    // Only a top-level Qt::Window gets minimise and maximise buttons; a dialog keeps its title and
    // system menu.
    if (window->windowType() == Qt::Window)
        flags |= Qt::WindowMinMaxButtonsHint;
    window->setWindowFlags(flags & ~Qt::WindowCloseButtonHint);
    // Any spontaneous close that still arrives after the flag change is swallowed by this filter.
    window->installEventFilter(new CloseRefuser(window));
}

void setWindowKeys(QWidget* window, QPushButton* enter, std::function<void()> escape)
{
    // setDefault only marks the button as the default; the Enter key itself is handled by the
    // filter.
    if (enter)
        enter->setDefault(true);
    window->installEventFilter(new WindowKeys(window, enter, std::move(escape)));
}

void setTextColour(QWidget* control, const QColor& colour)
{
    // The colour of an enabled caption only: a disabled control keeps the desktop's disabled colour,
    // and so looks as any control that takes no click.
    static constexpr QPalette::ColorGroup enabled[] = {QPalette::Active, QPalette::Inactive};
    static constexpr QPalette::ColorRole roles[] = {QPalette::WindowText, QPalette::ButtonText};
    // Only the control's own caption: what it holds (a frame's message box and its scroll bar) keeps
    // the colours it has.
    for (QWidget* child : control->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        // Each direct child gets its current colours written back as its own, so it no longer
        // inherits them and the change below does not reach it.
        QPalette own = child->palette();
        for (const QPalette::ColorGroup group : enabled)
            for (const QPalette::ColorRole role : roles)
                own.setColor(group, role, own.color(group, role));
        child->setPalette(own);
    }
    QPalette palette = control->palette();
    for (const QPalette::ColorGroup group : enabled)
        for (const QPalette::ColorRole role : roles)
            palette.setColor(group, role, colour);
    control->setPalette(palette);
}

void colourOptions(std::initializer_list<QRadioButton*> options, const QColor& others)
{
    for (QRadioButton* option : options)
        setTextColour(option, option->isChecked() ? QColor(0, 0, 255) : others);
}

void FileListBox::setPath(const QString& folder)
{
    path_ = folder;
    Refresh();
}

void FileListBox::setPattern(const QString& pattern)
{
    pattern_ = pattern;
    Refresh();
}

void FileListBox::Refresh()
{
    // The selection is read before clear() wipes it and is restored by name after the rebuild; if
    // that file is gone, nothing is selected.
    const QString selected = fileName();
    clear();
    if (path_.isEmpty())
        return;
    // The pattern is a wildcard matched against the whole name without regard to case, so *.TXT
    // also lists notes.txt.
    const QRegularExpression match(QRegularExpression::wildcardToRegularExpression(pattern_),
                                   QRegularExpression::CaseInsensitiveOption);
    QStringList names = QDir(path_).entryList(QDir::Files, QDir::Name | QDir::IgnoreCase);
    for (const QString& name : names) {
        if (match.match(name).hasMatch())
            addItem(name);
    }
    if (!selected.isEmpty())
        selectFile(selected);
}

QString FileListBox::fileName() const
{
    const QListWidgetItem* item = currentItem();
    // A current item that is not selected counts as no file and gives an empty string.
    return item && item->isSelected() ? item->text() : QString();
}

bool FileListBox::selectFile(const QString& name)
{
    for (int i = 0; i < count(); ++i) {
        // Case is ignored, so README selects readme; the first matching row wins.
        if (item(i)->text().compare(name, Qt::CaseInsensitive) == 0) {
            setCurrentRow(i);
            return true;
        }
    }
    return false;
}

void ClickListBox::onClick(std::function<void()> handler)
{
    click_ = std::move(handler);
    // Each call adds one more connection; each one runs whatever click_ holds at that moment.
    connect(this, &QListWidget::itemClicked, this, [this] {
        if (click_)
            click_();
    });
}

void ClickListBox::keyPressEvent(QKeyEvent* event)
{
    const QListWidgetItem* before = currentItem();
    const bool wasSelected = before && before->isSelected();
    QListWidget::keyPressEvent(event);
    const QListWidgetItem* after = currentItem();
    // A key calls the handler only when it moves to another row or selects the current one; Up on
    // a selected first row changes nothing and makes no call.
    if (click_ && after && after->isSelected() && (after != before || !wasSelected))
        click_();
}

void ClickListBox::mouseReleaseEvent(QMouseEvent* event)
{
    QListWidget::mouseReleaseEvent(event);
    // A list without rows gets no row click, yet the operator's click on it still has its answer.
    if (click_ && count() == 0 && event->button() == Qt::LeftButton)
        click_();
}

FolderListBox::FolderListBox(QWidget* parent) : QTreeWidget(parent)
{
    setHeaderHidden(true);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setIndentation(14);
    // Activating a row, by double click or Enter, moves to the folder stored in its UserRole data.
    connect(this, &QTreeWidget::itemActivated, this,
            [this](QTreeWidgetItem* item) { setPath(item->data(0, Qt::UserRole).toString()); });
}

void FolderListBox::onChange(std::function<void()> handler)
{
    change_ = std::move(handler);
}

void FolderListBox::setPath(const QString& folder)
{
    // Paths are made absolute and cleaned, so /usr/lib/../share and /usr/share compare equal.
    const QString clean = folder.isEmpty() ? QString() : QDir::cleanPath(QDir(folder).absolutePath());
    // An equal path returns with no rebuild and no change call, so activating the current row does
    // nothing.
    if (clean == path_)
        return;
    path_ = clean;
    Refresh();
    if (change_)
        change_();
}

void FolderListBox::Refresh()
{
    clear();
    if (path_.isEmpty())
        return;
    const QIcon open = style()->standardIcon(QStyle::SP_DirOpenIcon);
    const QIcon closed = style()->standardIcon(QStyle::SP_DirClosedIcon);
    const auto addRow = [&](QTreeWidgetItem* above, const QString& name, const QString& folder, const QIcon& icon) {
        auto* item = above ? new QTreeWidgetItem(above) : new QTreeWidgetItem(this);
        item->setText(0, name);
        item->setIcon(0, icon);
        item->setData(0, Qt::UserRole, folder);
        return item;
    };
    // Rows form a chain: the root, then one open row per path part, each a child of the one
    // before; /usr/share gives /, usr and share holding /, /usr and /usr/share.
    QTreeWidgetItem* openRow = addRow(nullptr, QStringLiteral("/"), QStringLiteral("/"), open);
    QString folder;
    for (const QString& name : path_.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        folder += QLatin1Char('/') + name;
        openRow = addRow(openRow, name, folder, open);
    }
    const QStringList inside = QDir(path_).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    // A path such as / already ends with a slash, so base adds none and no double slash appears.
    const QString base = path_.endsWith(QLatin1Char('/')) ? path_ : path_ + QLatin1Char('/');
    for (const QString& name : inside)
        addRow(openRow, name, base + name, closed);
    expandAll();
    // The deepest open row, the folder itself, becomes current and is scrolled into view.
    setCurrentItem(openRow);
    scrollToItem(openRow);
}

QTreeWidgetItem* FolderListBox::row(const QString& folder)
{
    for (QTreeWidgetItemIterator it(this); *it; ++it) {
        // Exact, case-sensitive comparison with the stored full paths; returns the first such row
        // in tree order, or null.
        if ((*it)->data(0, Qt::UserRole).toString() == folder)
            return *it;
    }
    return nullptr;
}

void ClickLabel::onClick(std::function<void()> handler)
{
    click_ = std::move(handler);
    setCursor(Qt::PointingHandCursor);
}

void ClickLabel::mouseReleaseEvent(QMouseEvent* event)
{
    QLabel::mouseReleaseEvent(event);
    // Only a left-button release inside the label counts, so a press dragged off the label is no
    // click.
    if (click_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        click_();
}

} // namespace corvane
