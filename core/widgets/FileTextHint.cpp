/*
 * Gives a line edit one watcher object that passes its text to win1252::hint after each change. A
 * non-empty hint marks the edit with red text and an extended tooltip; an empty one restores the
 * palette and tooltip kept by the watcher. The watcher is a child of the edit, so it is deleted
 * with it, and both public functions find it again by object name. While the edit is marked, a
 * palette change queues a new choice of red.
 */
#include "core/widgets/FileTextHint.h"

#include "core/Win1252.h"
#include "core/widgets/FormLook.h"

#include <QEvent>
#include <QLineEdit>
#include <QToolTip>

namespace vm {

namespace {

// Without Q_OBJECT a typed findChild would take any child of the edit.
const QString kName = QStringLiteral("vmFileTextWatch");

class FileTextWatch : public QObject {
public:
    explicit FileTextWatch(QLineEdit *edit) : QObject(edit), m_edit(edit)
    {
        setObjectName(kName);
        m_plainTip = edit->toolTip();
        connect(edit, &QLineEdit::textChanged, this, [this] { apply(); });
        // Only typing pops the hint up; a record shown by the page marks silently.
        connect(edit, &QLineEdit::textEdited, this, [this] {
            if (m_marked)
                QToolTip::showText(m_edit->mapToGlobal(QPoint(0, m_edit->height())), m_edit->toolTip(), m_edit);
            else
                QToolTip::hideText();
        });
        edit->installEventFilter(this);
        // Text already in the edit emits no signal, so it is checked here.
        apply();
    }
    bool marked() const { return m_marked; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // A new skin needs a new red; the palette has changed only once the change has gone round.
        if (watched == m_edit && m_marked && !m_applying
            && (event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange))
            QMetaObject::invokeMethod(this, [this] { recolour(); }, Qt::QueuedConnection);
        return false;
    }

private:
    void apply()
    {
        const QString hint = win1252::hint(m_edit->text());
        if (hint.isEmpty()) {
            if (m_marked) {
                m_applying = true;
                m_edit->setPalette(m_before);
                m_applying = false;
                m_edit->setToolTip(m_plainTip);
                m_marked = false;
            }
            return;
        }
        // The palette is saved only on the step from unmarked to marked; saving it again on the
        // next keystroke would keep the red as the colour to restore.
        if (!m_marked) {
            m_before = m_edit->palette();
            m_marked = true;
        }
        // Built from the plain tooltip each time, so hints replace one another: "A" with hint "B"
        // gives "A", a blank line, "B".
        m_edit->setToolTip(m_plainTip.isEmpty() ? hint : m_plainTip + QStringLiteral("\n\n") + hint);
        recolour();
    }

    void recolour()
    {
        // A queued call can arrive after the text was corrected and the mark removed.
        if (!m_marked)
            return;
        // The edit's own field colour is the background the red must read on.
        QPalette base = m_edit->palette();
        base.setColor(QPalette::Window, base.color(QPalette::Base));
        base.setColor(QPalette::AlternateBase, base.color(QPalette::Base));
        const QColor red = hintRed(base);
        QPalette p = m_edit->palette();
        if (p.color(QPalette::Active, QPalette::Text) == red && p.color(QPalette::Inactive, QPalette::Text) == red)
            return;
        p.setColor(QPalette::Active, QPalette::Text, red);
        p.setColor(QPalette::Inactive, QPalette::Text, red);
        m_applying = true;
        m_edit->setPalette(p);
        m_applying = false;
    }

    QLineEdit *m_edit;
    QString m_plainTip;
    QPalette m_before;
    bool m_marked = false;
    // True during the watcher's own setPalette calls, whose PaletteChange event would otherwise
    // queue another recolour.
    bool m_applying = false;
};

FileTextWatch *watchOf(const QLineEdit *edit)
{
    return edit ? dynamic_cast<FileTextWatch *>(edit->findChild<QObject *>(kName, Qt::FindDirectChildrenOnly))
                : nullptr;
}

} // namespace

void watchFileText(QLineEdit *edit)
{
    if (edit && !watchOf(edit))
        new FileTextWatch(edit);
}

bool fileTextMarked(const QLineEdit *edit)
{
    const FileTextWatch *w = watchOf(edit);
    return w && w->marked();
}

} // namespace vm
