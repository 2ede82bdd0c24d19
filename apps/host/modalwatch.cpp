#include "host/modalwatch.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

namespace keldo::host {

namespace {

// The texts a person would read in the window, in the order of its widgets.
QString textsOf(const QWidget& window)
{
    QStringList parts;
    for (const QObject* child : window.findChildren<QObject*>()) {
        QString text;
        if (const auto* label = qobject_cast<const QLabel*>(child))
            text = label->text();
        else if (const auto* edit = qobject_cast<const QPlainTextEdit*>(child))
            text = edit->toPlainText();
        else if (const auto* rich = qobject_cast<const QTextEdit*>(child))
            text = rich->toPlainText();
        text = text.simplified();
        if (!text.isEmpty() && !parts.contains(text))
            parts << text;
    }
    if (parts.isEmpty())
        parts << window.windowTitle();
    return parts.join(QLatin1String(" | "));
}

} // namespace

ModalWatch::ModalWatch(std::FILE* err) : m_err(err)
{
    // Timers run inside a modal window's own event loop too, so the watch sees every one.
    m_timer.setInterval(20);
    QObject::connect(&m_timer, &QTimer::timeout, this, [this] { look(); });
    m_timer.start();
}

void ModalWatch::look()
{
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal) {
        // An application-modal window that has not become active (no window manager offscreen).
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->isModal())
                modal = w;
    }
    if (!modal)
        return;
    m_failed = true;
    std::fprintf(m_err, "keldo-host: %s\n", qPrintable(textsOf(*modal)));
    std::fflush(m_err);
    if (auto* dialog = qobject_cast<QDialog*>(modal))
        dialog->reject();
    else
        modal->hide(); // ends the window's modal loop without a close query
}

} // namespace keldo::host
