#pragma once
// A dialog service for tests: answers are queued in advance and every request is recorded. A
// message box without a queued answer gets its default button (OK, else Yes, else the first)
// and is counted in unscripted(); file dialogs without an answer are cancelled; the print
// dialog without an answer is cancelled. The clipboard is kept in memory.
// Install it with ScopedDialogService for the length of a test.

#include "toolkit/dialogservice.h"

#include <QStringList>

#include <deque>
#include <vector>

namespace keldo::toolkit::testing {

struct MessageRecord
{
    MessageRequest request;
    QString title; // as shown: the caption or the type's title
    QStringList buttonCaptions;
    TModalResult answer = mrNone;
};

struct PrintAnswer
{
    bool accepted = false;
    int fromPage = 0; // 0: all pages
    int toPage = 0;
    QString pdfFile; // non-empty: the "Arquivo PDF" destination with this file (when offered)
};

class ScriptedDialogService : public DialogService
{
public:
    void queueAnswer(TModalResult answer) { m_answers.push_back(answer); }
    void queueFileName(std::optional<QString> fileName) { m_files.push_back(std::move(fileName)); }
    void queuePrint(PrintAnswer answer) { m_prints.push_back(answer); }
    // Runs `action` when the next message box is shown, before it answers (for instance to look
    // at the state of a window while its message is up).
    void onNextMessage(std::function<void(const MessageRecord&)> action)
    {
        m_onNext = std::move(action);
    }

    const std::vector<MessageRecord>& messages() const { return m_messages; }
    QStringList texts() const;
    int unscripted() const { return m_unscripted; }
    const std::vector<FileDialogRequest>& fileRequests() const { return m_fileRequests; }
    const std::vector<PrintDialogRequest>& printRequests() const { return m_printRequests; }
    int pendingAnswers() const { return int(m_answers.size()); }
    void clear();

    TModalResult message(const MessageRequest& request) override;
    std::optional<QString> openFileName(const FileDialogRequest& request) override;
    std::optional<QString> saveFileName(const FileDialogRequest& request) override;
    bool printDialog(QPrinter& printer, const PrintDialogRequest& request) override;
    void setClipboardText(const QString& text) override { m_clipboard = text; }
    QString clipboardText() override { return m_clipboard; }

private:
    std::deque<TModalResult> m_answers;
    std::deque<std::optional<QString>> m_files;
    std::deque<PrintAnswer> m_prints;
    std::vector<MessageRecord> m_messages;
    std::vector<FileDialogRequest> m_fileRequests;
    std::vector<PrintDialogRequest> m_printRequests;
    std::function<void(const MessageRecord&)> m_onNext;
    QString m_clipboard;
    int m_unscripted = 0;
};

// Installs a scripted service for its lifetime and puts the previous one back.
class ScopedDialogService
{
public:
    ScopedDialogService();
    ~ScopedDialogService();
    ScriptedDialogService& operator*() const { return *m_service; }
    ScriptedDialogService* operator->() const { return m_service; }

private:
    ScriptedDialogService* m_service;
    std::unique_ptr<DialogService> m_previous;
};

} // namespace keldo::toolkit::testing
